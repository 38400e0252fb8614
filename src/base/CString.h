#pragma once

#include <cstddef>
#include <string_view>

// Comparisons and searches of NUL-terminated strings. Null reads as empty unless stated otherwise, bytes are
// compared unsigned, and ignoring case concerns the ASCII letters only.
namespace Zandrel {

char cstr_toUpperAscii(char c);

int cstr_strcmp(const char* a, const char* b);
int cstr_stricmp(const char* a, const char* b);
int cstr_strncmp(const char* a, const char* b, std::size_t n);
int cstr_strnicmp(const char* a, const char* b, std::size_t n);

/// Null for a null `text`.
const char* cstr_strchr(const char* text, char c);
const char* cstr_strstr(const char* text, const char* pattern);

/// Null when `pattern` is absent or empty.
const char* cstr_findNoCase(const char* text, const char* pattern);

/// Only `*` is special: it stands for any run of bytes, the empty one included.
bool matchesWildcard(std::string_view text, std::string_view pattern, bool caseSensitive);

/// As `matchesWildcard`; false when either string is null.
bool cstr_wildcardMatch(const char* text, const char* pattern, bool caseSensitive);

} // namespace Zandrel
