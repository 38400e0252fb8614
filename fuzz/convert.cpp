// The first three bytes choose the source page, the target page and the error action; the rest is the text.

#include "Require.h"
#include "base/DataBuffer.h"
#include "charset/EncodingConvert.h"
#include "charset/Japanese.h"
#include "charset/UnicodeForms.h"
#include "charset/Utf7.h"

#include <array>

namespace Zandrel {
namespace {

using namespace codepage;

// Input bytes pick a page by their remainder modulo the 22 entries. Adding or moving an entry
// therefore changes which conversion a saved input runs.
constexpr std::array kPages = {
    kUtf8,        kUtf16Le,   kUtf16Be,     kUtf32Le, kUtf32Be, kUtf7,    kIso2022Jp,     kIso2022Kr,
    kShiftJis,    kEucJp,     kMacJapanese, kGbk,     kBig5,    1361,     kUnifiedHangul, kMacArabic,
    kWindows1252, kIsoArabic, kUsAscii,     37,       kHz,      kGb18030,
};

void convertAsChosen(ByteView choices, ByteView text) {
    EncodingConvert converter;
    // One byte carries two choices: the remainder by 8 is the error action, the quotient the
    // alternative page. 29 gives action 5 and page 3, kUtf32Le. Values below 8 mean no alternative
    // page, so entry 0 is reached from 176 to 183, where the quotient 22 wraps to 0.
    converter.setErrorAction(static_cast<ErrorAction>(choices[2] % 8));
    converter.setAltCodePage(choices[2] < 8 ? kNone : kPages[choices[2] / 8U % kPages.size()]);
    converter.setErrorBytes(text);
    DataBuffer out;
    converter.convert(kPages[choices[0] % kPages.size()], kPages[choices[1] % kPages.size()], text, out);
}

void checkThatValidTextSurvives(ByteView text) {
    // A mark at the start, in either byte order, would be removed.
    DataBuffer original("-");
    original.append(text);
    // Malformed text has no exact round trip to demand. The leading "-" is ASCII and does not
    // affect the outcome.
    if (!isValidUtf8(original.text()))
        return;

    // GB18030 has a code for every character too.
    for (const int form : {kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be, kUtf7, kGb18030}) {
        DataBuffer there;
        DataBuffer back;
        // New converters are used in both directions, so the error settings chosen by the input
        // cannot hide a loss.
        require(EncodingConvert().convert(kUtf8, form, original.view(), there));
        require(EncodingConvert().convert(form, kUtf8, there.view(), back));
        require(back.text() == original.text());
    }
}

void runTheFormsWithoutACodePage(ByteView text, bool fullWidthKana) {
    // One buffer serves all the calls because nothing here reads it; they only have to cope with
    // the text.
    DataBuffer out;
    Japanese::sjisToEuc(text, out, fullWidthKana);
    Japanese::eucToSjis(text, out, fullWidthKana);
    utf7_encodeModified(text, out);
    static_cast<void>(utf7_decodeModified(text, out));
    static_cast<void>(utf_utf8ToUtf16(text, out));
    utf_utf16ToUtf8(text, out);
}

} // namespace
} // namespace Zandrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Zandrel;
    constexpr std::size_t kChoices = 3;
    // Must precede the subtraction below, which would wrap around for a shorter input. Exactly
    // three bytes give an empty text.
    if (size < kChoices)
        return 0;

    const ByteView text(data + kChoices, size - kChoices);
    convertAsChosen({data, kChoices}, text);
    checkThatValidTextSurvives(text);
    runTheFormsWithoutACodePage(text, data[2] % 2 == 0);
    return 0;
}
