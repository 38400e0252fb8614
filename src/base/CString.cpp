#include "base/CString.h"

#include "base/Ascii.h"
#include "platform/Bytes.h"

#include <cstring>

namespace Zandrel {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

const char* orEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

char cstr_toUpperAscii(char c) {
    return ascii::toUpper(c);
}

int cstr_strcmp(const char* a, const char* b) {
    return std::strcmp(orEmpty(a), orEmpty(b));
}

int cstr_stricmp(const char* a, const char* b) {
    return cstr_strnicmp(a, b, kNowhere);
}

int cstr_strncmp(const char* a, const char* b, std::size_t n) {
    return std::strncmp(orEmpty(a), orEmpty(b), n);
}

int cstr_strnicmp(const char* a, const char* b, std::size_t n) {
    const auto folded = [](char c) { return static_cast<unsigned char>(ascii::toLower(c)); };
    for (a = orEmpty(a), b = orEmpty(b); n > 0; --n, ++a, ++b) {
        const int difference = folded(*a) - folded(*b);
        if (difference != 0 || *a == '\0')
            return difference;
    }
    return 0;
}

const char* cstr_strchr(const char* text, char c) {
    return text ? std::strchr(text, c) : nullptr;
}

const char* cstr_strstr(const char* text, const char* pattern) {
    return std::strstr(orEmpty(text), orEmpty(pattern));
}

// The text is never measured, so that stepping from match to match through a long one stays linear.
const char* cstr_findNoCase(const char* text, const char* pattern) {
    const std::size_t size = viewOf(pattern).size();
    if (!text || size == 0)
        return nullptr;
    for (; *text != '\0'; ++text) {
        if (cstr_strnicmp(text, pattern, size) == 0)
            return text;
    }
    return nullptr;
}

bool matchesWildcard(std::string_view text, std::string_view pattern, bool caseSensitive) {
    const auto equal = [caseSensitive](std::string_view a, std::string_view b) {
        return caseSensitive ? a == b : ascii::equalsNoCase(a, b);
    };
    std::size_t star = pattern.find('*');
    if (star == kNowhere)
        return equal(text, pattern);
    if (!equal(text.substr(0, star), pattern.substr(0, star)))
        return false;
    text.remove_prefix(star);
    pattern.remove_prefix(star + 1);

    // The leftmost place of each segment leaves most room for the rest, so there is never a need to go back.
    while ((star = pattern.find('*')) != kNowhere) {
        const std::string_view segment = pattern.substr(0, star);
        const std::size_t at = caseSensitive ? text.find(segment) : ascii::findNoCase(text, segment);
        if (at == kNowhere)
            return false;
        text.remove_prefix(at + segment.size());
        pattern.remove_prefix(star + 1);
    }
    return text.size() >= pattern.size() && equal(text.substr(text.size() - pattern.size()), pattern);
}

bool cstr_wildcardMatch(const char* text, const char* pattern, bool caseSensitive) {
    return text && pattern && matchesWildcard(text, pattern, caseSensitive);
}

} // namespace Zandrel
