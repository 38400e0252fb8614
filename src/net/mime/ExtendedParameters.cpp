#include "net/mime/ExtendedParameters.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/EncodingConvert.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace Zandrel {

namespace {

constexpr char kExtendedMark = '*';
constexpr char kCharsetEnd = '\'';

/// A parameter's name taken apart: `title*2*` is the piece 2 of "title", and percent-encoded.
struct PieceName {
    std::string base;
    std::optional<int> number; ///< none for `title*`, which is the whole value
    bool isEncoded;
};

constexpr std::size_t kMaxPieceDigits = 4;

std::optional<PieceName> pieceNameOf(std::string_view name) {
    const bool isEncoded = name.ends_with(kExtendedMark);
    if (isEncoded)
        name.remove_suffix(1);
    const std::size_t mark = name.rfind(kExtendedMark);
    if (mark == std::string_view::npos)
        return isEncoded ? std::optional<PieceName>(PieceName{std::string(name), std::nullopt, true}) : std::nullopt;
    const std::string_view digits = name.substr(mark + 1);
    if (digits.empty() || digits.size() > kMaxPieceDigits || !std::ranges::all_of(digits, ascii::isDigit))
        return std::nullopt;
    int number = 0;
    for (const char digit : digits)
        number = number * 10 + (digit - '0');
    return PieceName{std::string(name.substr(0, mark)), number, isEncoded};
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int escaped = text[at] == '%' ? ascii::hexPairValue(text.substr(at + 1)) : -1;
        out += escaped >= 0 ? static_cast<char>(escaped) : text[at];
        if (escaped >= 0)
            at += 2;
    }
    return out;
}

/// The pieces of one parameter, as the written list has them.
struct Pieces {
    std::size_t position;                                      ///< of the first piece in the written list
    std::optional<std::pair<std::string_view, bool>> whole;    ///< `name*=`, which outranks numbered pieces
    std::map<int, std::pair<std::string_view, bool>> numbered; ///< the first of a number wins
    bool hasPlainForm = false;
};

/// The first piece of an encoded value starts with its charset and language, each ended by a single quote.
std::string charsetOf(std::string_view& text) {
    const std::size_t charsetEnd = text.find(kCharsetEnd);
    const std::size_t languageEnd =
        charsetEnd == std::string_view::npos ? charsetEnd : text.find(kCharsetEnd, charsetEnd + 1);
    if (languageEnd == std::string_view::npos)
        return {};
    std::string charset(text.substr(0, charsetEnd));
    text.remove_prefix(languageEnd + 1);
    return charset;
}

/// Bytes in a charset that nothing converts stay as they are. Others are read as far as their charset reads them, even
/// where it reports a loss: ISO-2022-JP keeps the vendor characters of page 932 so, and drops a pair that holds none.
std::string toUtf8(const std::string& bytes, const std::string& charset) {
    const int codePage = CharsetNaming::charsetNameToCodePage(charset.c_str());
    if (!EncodingConvert::supports(codePage))
        return bytes;
    DataBuffer utf8;
    EncodingConvert().convert(codePage, codepage::kUtf8, asBytes(bytes), utf8);
    return std::string(utf8.text());
}

/// The whole value, or else the pieces from 0 on as far as they run without a gap.
std::string joined(const Pieces& pieces) {
    std::string bytes;
    std::string charset;
    const auto add = [&](std::string_view text, bool isEncoded, bool isFirst) {
        if (isFirst && isEncoded)
            charset = charsetOf(text);
        bytes += isEncoded ? percentDecoded(text) : std::string(text);
    };
    if (pieces.whole) {
        add(pieces.whole->first, pieces.whole->second, true);
    } else {
        int expected = 0;
        for (const auto& [number, piece] : pieces.numbered) {
            if (number != expected++)
                break;
            add(piece.first, piece.second, number == 0);
        }
    }
    return toUtf8(bytes, charset);
}

} // namespace

std::vector<FieldParameter> joinExtendedParameters(std::vector<FieldParameter> written) {
    std::map<std::string, Pieces, std::less<>> extended;
    std::vector<std::optional<PieceName>> names(written.size());
    for (std::size_t at = 0; at < written.size(); ++at) {
        names[at] = pieceNameOf(written[at].name);
        if (!names[at])
            continue;
        Pieces& pieces = extended.try_emplace(names[at]->base, Pieces{at}).first->second;
        const std::pair<std::string_view, bool> text{written[at].value, names[at]->isEncoded};
        if (!names[at]->number)
            pieces.whole = pieces.whole.value_or(text);
        else
            pieces.numbered.try_emplace(*names[at]->number, text);
    }
    if (extended.empty())
        return written;
    for (const FieldParameter& parameter : written) {
        if (const auto found = extended.find(parameter.name); found != extended.end())
            found->second.hasPlainForm = true;
    }

    std::vector<FieldParameter> result;
    result.reserve(written.size());
    for (std::size_t at = 0; at < written.size(); ++at) {
        if (!names[at]) {
            result.push_back(written[at]);
        } else if (const Pieces& pieces = extended.at(names[at]->base); pieces.position == at && !pieces.hasPlainForm) {
            result.push_back({names[at]->base, joined(pieces)});
        }
    }
    return result;
}

} // namespace Zandrel
