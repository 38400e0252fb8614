#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Reads the comma-separated name=value elements of a DIGEST-MD5 challenge. Each function moves `cursor` past what it
/// has read; after a failure the cursor means nothing.
namespace Zandrel {

struct DigestPair {
    std::string_view name; ///< borrowed from the challenge
    std::string value;
};

void digestSkipSpace(std::string_view& cursor);

/// Gives the token, which may be empty.
std::string_view digestSkipToken(std::string_view& cursor);

/// Gives a quoted string, decoded, or else a token. Nothing when the closing quote is missing.
std::optional<std::string> digestUnquote(std::string_view& cursor);

/// Reads one element and the comma after it. Nothing when it is malformed, or at the end of the text.
std::optional<DigestPair> digestGetPair(std::string_view& cursor);

} // namespace Zandrel
