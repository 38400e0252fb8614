/*
 * Turns the stored bytes of names and comments into UTF-8 and back, and turns names into relative
 * paths. Both directions go through `convert`, which passes on no failure, so `decode` looks for
 * an empty result and `encode` converts back and compares. `encodeEntry` settles one encoding for
 * both texts of an entry.
 */
#include "zip/format/ZipNames.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/UnicodeForms.h"
#include "platform/Paths.h"

#include <algorithm>

namespace Zandrel::zipNames {
namespace {

std::string convert(std::string_view text, int from, int to) {
    DataBuffer converted;
    EncodingConvert().convert(from, to, asBytes(text), converted);
    return std::string(converted.text());
}

std::string replaced(std::string_view name, char from, char to) {
    std::string result(name);
    std::replace(result.begin(), result.end(), from, to);
    return result;
}

bool beginsWithDrive(std::string_view path) {
    // The check for an empty path must come first, since `front` and `substr(1)` both need a
    // character.
    return !path.empty() && ascii::isLetter(path.front()) && path.substr(1).starts_with(":/");
}

bool isAscii(std::string_view text) {
    // Where `char` is signed, a byte from 0x80 up is negative and would pass as ASCII without the
    // cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string decode(std::string_view stored, int codePage, bool flaggedUtf8) {
    if (flaggedUtf8 && isValidUtf8(stored))
        return std::string(stored);
    // Text that is flagged as UTF-8 but is not valid lands here too, and is read as if it had no
    // flag.
    std::string name = convert(stored, codePage, codepage::kUtf8);
    if (name.empty())
        name = convert(stored, codepage::kDosUs, codepage::kUtf8);
    return name;
}

/// A conversion does not report all that it drops or replaces, so the text must survive the way back.
std::optional<std::string> encode(std::string_view text, int codePage) {
    if (codePage == codepage::kUtf8)
        return isValidUtf8(text) ? std::optional<std::string>(text) : std::nullopt;
    std::string stored = convert(text, codepage::kUtf8, codePage);
    if (convert(stored, codePage, codepage::kUtf8) != text)
        return std::nullopt;
    return stored;
}

std::optional<StoredTexts> encodeEntry(std::string_view name, std::string_view comment, int codePage) {
    auto storedName = encode(name, codePage);
    auto storedComment = encode(comment, codePage);
    // One flag covers both texts, so if either does not fit, both are encoded again. `codePage` is
    // changed along with them, because the result reports it.
    if (!storedName || !storedComment) {
        codePage = codepage::kUtf8;
        storedName = encode(name, codePage);
        storedComment = encode(comment, codePage);
        if (!storedName || !storedComment)
            return std::nullopt;
    }
    // ASCII bytes are the same in UTF-8 and code page 437, so the flag is left out for them. A
    // name "a.txt" with the comment "é" is flagged, for the comment's sake.
    const bool flagUtf8 = codePage == codepage::kUtf8 && !(isAscii(name) && isAscii(comment));
    return StoredTexts{std::move(*storedName), std::move(*storedComment), codePage, flagUtf8};
}

std::string withSlashes(std::string_view name) {
    return replaced(name, '\\', '/');
}

std::string withBackslashes(std::string_view name) {
    return replaced(name, '/', '\\');
}

bool namesDirectory(std::string_view name) {
    return !name.empty() && platform::isPathSeparator(name.back());
}

std::optional<std::string> toSafePath(std::string_view name) {
    std::string path = withSlashes(name);
    // The added slashes let one search find ".." at the start, in the middle and at the end:
    // "a/.." becomes "/a/../" and is refused, while "a..b" passes. Backslashes are already
    // converted, so "..\x" is caught as well.
    if (path.find('\0') != std::string::npos || ('/' + path + '/').find("/../") != std::string::npos)
        return std::nullopt;

    // A name of slashes alone gives `npos`, which erases everything. Leading slashes go before the
    // drive check, so that "/C:/x" is seen to begin with a drive.
    path.erase(0, path.find_first_not_of('/'));
    if (beginsWithDrive(path))
        path.erase(0, path.find_first_not_of('/', path.find('/')));
    return path;
}

} // namespace Zandrel::zipNames
