#include "base/DigestScanner.h"

#include "base/Ascii.h"

namespace Zandrel {
namespace {

bool isTokenCharacter(char c) {
    constexpr std::string_view kSeparators = "@()<>,;:\\'/[]?={}";
    return c >= '!' && c <= '~' && kSeparators.find(c) == std::string_view::npos;
}

bool accept(std::string_view& cursor, char expected) {
    if (!cursor.starts_with(expected))
        return false;
    cursor.remove_prefix(1);
    return true;
}

/// Passes what may stand between a word and its delimiter: any one byte that ended the word, then white space.
void skipGapBefore(std::string_view& cursor, char delimiter) {
    if (!cursor.empty() && cursor.front() != delimiter)
        cursor.remove_prefix(1);
    digestSkipSpace(cursor);
}

} // namespace

void digestSkipSpace(std::string_view& cursor) {
    cursor = ascii::trimLeft(cursor);
}

std::string_view digestSkipToken(std::string_view& cursor) {
    const std::string_view token(cursor.begin(), std::find_if_not(cursor.begin(), cursor.end(), isTokenCharacter));
    cursor.remove_prefix(token.size());
    return token;
}

std::optional<std::string> digestUnquote(std::string_view& cursor) {
    if (!accept(cursor, '"'))
        return std::string(digestSkipToken(cursor));

    std::string value;
    while (!accept(cursor, '"')) {
        accept(cursor, '\\');
        if (cursor.empty())
            return std::nullopt;
        value += cursor.front();
        cursor.remove_prefix(1);
    }
    return value;
}

std::optional<DigestPair> digestGetPair(std::string_view& cursor) {
    digestSkipSpace(cursor);
    const std::string_view name = digestSkipToken(cursor);
    skipGapBefore(cursor, '=');
    if (!accept(cursor, '='))
        return std::nullopt;

    digestSkipSpace(cursor);
    std::optional<std::string> value = digestUnquote(cursor);
    if (!value)
        return std::nullopt;
    skipGapBefore(cursor, ',');
    if (!accept(cursor, ',') && !cursor.empty())
        return std::nullopt;
    return DigestPair{name, std::move(*value)};
}

} // namespace Zandrel
