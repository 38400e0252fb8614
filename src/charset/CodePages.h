#pragma once

/// Encodings are identified by their Windows code-page numbers. These are the ones that code refers to by name.
namespace Zandrel::codepage {

constexpr int kNone = 0; ///< no encoding, or an unknown one

constexpr int kUtf7 = 65000;
constexpr int kUtf8 = 65001;
constexpr int kUtf16Le = 1200;
constexpr int kUtf16Be = 1201;
constexpr int kUtf32Le = 65005;
constexpr int kUtf32Be = 65006;

constexpr int kUsAscii = 20127;
constexpr int kLatin1 = 28591;
constexpr int kWindows1252 = 1252;
constexpr int kDosUs = 437;

constexpr int kIsoArabic = 28596;
constexpr int kWindowsArabic = 1256;
constexpr int kMacArabic = 10004;

constexpr int kShiftJis = 932;
constexpr int kMacJapanese = 10001;
constexpr int kEucJp = 51932;
constexpr int kIso2022Jp = 50220;
constexpr int kIso2022JpEscapedKana = 50221;
constexpr int kIso2022JpShiftedKana = 50222;

constexpr int kGbk = 936;
constexpr int kEucCn = 51936;
constexpr int kHz = 52936;
constexpr int kGb18030 = 54936;
constexpr int kBig5 = 950;

constexpr int kUnifiedHangul = 949;
constexpr int kEucKr = 51949;
constexpr int kIso2022Kr = 50225;

/// Whether the page is UTF-16 or UTF-32.
constexpr bool isWide(int codePage) {
    return codePage == kUtf16Le || codePage == kUtf16Be || codePage == kUtf32Le || codePage == kUtf32Be;
}

} // namespace Zandrel::codepage
