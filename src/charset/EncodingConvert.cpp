#include "charset/EncodingConvert.h"

#include "base/DataBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/Japanese.h"
#include "charset/Korean.h"
#include "charset/MacArabic.h"
#include "charset/SystemCodePages.h"
#include "charset/Transcoder.h"
#include "charset/UnicodeForms.h"
#include "charset/Utf7.h"

#include <algorithm>
#include <optional>

namespace Zandrel {
namespace {

using namespace codepage;
using namespace std::string_view_literals;

constexpr std::size_t kMaxErrorBytes = 100;

/// Borrowed bytes and their encoding.
struct Text {
    int codePage;
    ByteView bytes;
    bool intact = true; ///< false when a rewrite dropped invalid data on the way
};

struct ByteOrderMark {
    int codePage;
    int otherOrder; ///< the page whose text may start with this mark too, and is then read as `codePage`
    std::string_view bytes;
    bool isWritten;
};

constexpr ByteOrderMark kMarks[] = {
    {kUtf8, kUtf8, "\xEF\xBB\xBF", true},          {kUtf16Le, kUtf16Be, "\xFF\xFE", true},
    {kUtf16Be, kUtf16Le, "\xFE\xFF", true},        {kUtf32Le, kUtf32Be, "\xFF\xFE\0\0"sv, false},
    {kUtf32Be, kUtf32Le, "\0\0\xFE\xFF"sv, false},
};

Text withoutMark(Text text) {
    for (const ByteOrderMark& mark : kMarks) {
        const bool applies = text.codePage == mark.codePage || text.codePage == mark.otherOrder;
        if (applies && asText(text.bytes).starts_with(mark.bytes))
            return {mark.codePage, text.bytes.subspan(mark.bytes.size())};
    }
    return text;
}

bool isIso2022Jp(int codePage) {
    return codePage == kIso2022Jp || codePage == kIso2022JpEscapedKana || codePage == kIso2022JpShiftedKana;
}

/// Appends the whole units of `bytes`, each in the other byte order.
template <std::size_t UnitSize>
void appendSwapped(ByteView bytes, DataBuffer& out) {
    out.appendWith(bytes.size() / UnitSize * UnitSize, [bytes](ByteSpan room) {
        for (std::size_t at = 0; at < room.size(); at += UnitSize)
            std::ranges::reverse_copy(bytes.subspan(at).first<UnitSize>(), &room[at]);
        return room.size();
    });
}

/// Rewrites ISO 2022 and Mac Arabic text, in `storage`, as what their tables can read. Other text stays as it is.
Text inTableForm(Text text, DataBuffer& storage) {
    if (isIso2022Jp(text.codePage)) {
        const bool intact = Japanese::jisToSjis(text.bytes, storage);
        return {kShiftJis, storage.view(), intact};
    }
    if (text.codePage == kIso2022Kr) {
        Korean::iso2022ToEuc(text.bytes, storage);
        return {kUnifiedHangul, storage.view()};
    }
    if (text.codePage == kMacArabic) {
        storage.append(withoutRightToLeftForms(text.bytes));
        return {kMacArabic, storage.view()};
    }
    return text;
}

/// Rewrites the Unicode forms that have no codec, in `storage`, as UTF-16LE or UTF-8. Other text stays as it is.
Text inCodecForm(Text text, DataBuffer& storage) {
    switch (text.codePage) {
    case kUtf16Be: appendSwapped<sizeof(char16_t)>(text.bytes, storage); return {kUtf16Le, storage.view()};
    case kUtf7:
        // Like invalid UTF-8, malformed UTF-7 is not reported.
        static_cast<void>(utf7_decode(text.bytes, storage));
        return {kUtf16Le, storage.view()};
    case kUtf32Le: utf_utf32ToUtf8(text.bytes, storage); return {kUtf8, storage.view()};
    case kUtf32Be: {
        DataBuffer littleEndian;
        appendSwapped<sizeof(char32_t)>(text.bytes, littleEndian);
        utf_utf32ToUtf8(littleEndian.view(), storage);
        return {kUtf8, storage.view()};
    }
    default: return text;
    }
}

/// Whether the caller is told that some of `source` could not be decoded.
bool reportsUndecodable(Text source, int toCodePage) {
    if (source.codePage == kUtf16Le) // an odd last byte
        return toCodePage == kUtf8 || (toCodePage != kUtf16Le && source.bytes.size() == 1);
    // GB18030 has a code for every character, so bytes that it cannot read are no GB18030 text: as in ISO-2022-JP,
    // such bytes are reported whatever the target.
    if (source.codePage == kGb18030)
        return true;
    return source.codePage != kUtf8 && toCodePage == kUtf16Le;
}

/// A target that has no codec: the text is converted to `base` and then rewritten.
struct DerivedTarget {
    int base;
    bool (*rewrite)(ByteView text, DataBuffer& out);
    bool acceptsLoss; ///< whether an incomplete text is written at all
};

bool rewriteAsUtf7(ByteView text, DataBuffer& out) {
    utf7_encode(text, out);
    return true;
}

bool rewriteAsUtf16Be(ByteView text, DataBuffer& out) {
    appendSwapped<sizeof(char16_t)>(text, out);
    return true;
}

std::optional<DerivedTarget> derivedTarget(int codePage) {
    if (isIso2022Jp(codePage))
        return DerivedTarget{kShiftJis, Japanese::sjisToJis, true};
    switch (codePage) {
    case kIso2022Kr: return DerivedTarget{kUnifiedHangul, Korean::eucToIso2022, true};
    case kUtf16Be: return DerivedTarget{kUtf16Le, rewriteAsUtf16Be, true};
    case kUtf7: return DerivedTarget{kUtf16Le, rewriteAsUtf7, false};
    case kUtf32Le: return DerivedTarget{kUtf8, utf_utf8ToUtf32Le, false};
    case kUtf32Be: return DerivedTarget{kUtf8, utf_utf8ToUtf32Be, false};
    default: return std::nullopt;
    }
}

} // namespace

bool EncodingConvert::supports(int codePage) {
    return Transcoder::supports(codePage) || derivedTarget(codePage).has_value();
}

bool EncodingConvert::convert(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out) const {
    if (fromCodePage == toCodePage) {
        out.append(bytes);
        return true;
    }

    DataBuffer storage;
    const Text source = inTableForm({fromCodePage, bytes}, storage);
    const auto target = derivedTarget(toCodePage);
    if (!target)
        return convertViaUcs2(source.codePage, toCodePage, source.bytes, out) && source.intact;

    DataBuffer base;
    const bool complete = convertViaUcs2(source.codePage, target->base, source.bytes, base);
    if (!complete && !target->acceptsLoss)
        return false;
    return target->rewrite(base.view(), out) && complete && source.intact;
}

bool EncodingConvert::convertViaUcs2(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out) const {
    const Text unmarked = withoutMark({fromCodePage, bytes});
    if (unmarked.bytes.empty())
        return true;
    if (unmarked.codePage == toCodePage && toCodePage != kUtf16Le) {
        out.append(unmarked.bytes);
        return true;
    }

    DataBuffer storage;
    const Text source = inCodecForm(unmarked, storage);
    if (!Transcoder::supports(source.codePage) || !Transcoder::supports(toCodePage))
        return false;

    const auto losses = Transcoder(source.codePage, toCodePage, m_errorPolicy, out).run(source.bytes);
    return !losses.unencodable && !(losses.undecodable && reportsUndecodable(source, toCodePage));
}

bool EncodingConvert::convertWithBom(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out) const {
    for (const ByteOrderMark& mark : kMarks) {
        if (mark.codePage == toCodePage && mark.isWritten)
            out.append(mark.bytes);
    }
    return convert(fromCodePage, toCodePage, bytes, out);
}

bool EncodingConvert::convertByNames(const char* fromName, const char* toName, ByteView bytes, DataBuffer& out) const {
    const int toCodePage = CharsetNaming::charsetNameToCodePage(toName);
    return toCodePage != kNone && convertFromName(fromName, toCodePage, bytes, out);
}

bool EncodingConvert::convertFromName(const char* fromName, int toCodePage, ByteView bytes, DataBuffer& out) const {
    const int fromCodePage = CharsetNaming::charsetNameToCodePage(fromName);
    return fromCodePage != kNone && convert(fromCodePage, toCodePage, bytes, out);
}

bool EncodingConvert::convertToName(int fromCodePage, const char* toName, ByteView bytes, DataBuffer& out) const {
    const int toCodePage = CharsetNaming::charsetNameToCodePage(toName);
    return toCodePage != kNone && convert(fromCodePage, toCodePage, bytes, out);
}

bool EncodingConvert::convertFromAnsi(int toCodePage, ByteView bytes, DataBuffer& out) const {
    return convert(ansiCodePage(), toCodePage, bytes, out);
}

bool EncodingConvert::convertToAnsi(int fromCodePage, ByteView bytes, DataBuffer& out) const {
    return convert(fromCodePage, ansiCodePage(), bytes, out);
}

bool EncodingConvert::convertFromOem(int toCodePage, ByteView bytes, DataBuffer& out) const {
    return convert(oemCodePage(), toCodePage, bytes, out);
}

bool EncodingConvert::convertToOem(int fromCodePage, ByteView bytes, DataBuffer& out) const {
    return convert(fromCodePage, oemCodePage(), bytes, out);
}

void EncodingConvert::setErrorBytes(ByteView bytes) {
    m_errorPolicy.substitute = asText(bytes).substr(0, kMaxErrorBytes);
}

} // namespace Zandrel
