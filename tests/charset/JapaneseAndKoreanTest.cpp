/*
 * Compares the Japanese and Korean converters with Python and iconv, which run as child processes
 * and supply most of the expected bytes. Whole character sets are generated by a peer in one
 * encoding, converted here, and compared with the peer's bytes in another. Damaged input is
 * checked for two things at once: the text that survives and the false result that reports the
 * loss. Where the peers read a text differently from what is wanted, the expected bytes are
 * written out by hand or built from another codec's reading.
 */
#include "Conversion.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "charset/Japanese.h"
#include "charset/Korean.h"
#include "support/Process.h"

#include <set>
#include <sstream>

namespace Zandrel {
namespace {

using namespace codepage;
using namespace test;

/// Every character of the 94 by 94 set of `eucCodec`, a row to a line, as Python writes it in `codec`.
std::string everyCharacter(const std::string& eucCodec, const std::string& codec) {
    // A cell without a character adds nothing, so a row may be just its label. The ASCII label and
    // line break make a stateful encoding switch sets on each filled row, and the character B0A1
    // after the last row makes the text end inside the two-byte set, where a closing escape is
    // due.
    return outputOf(python(R"(
import sys
def character(row, cell):
    try:
        return bytes([row, cell]).decode(sys.argv[1])
    except UnicodeError:
        return ''
cells = range(0xA1, 0xFF)
text = '\r\n'.join('row ' + ''.join(character(row, cell) for cell in cells) for row in cells) + character(0xB0, 0xA1)
sys.stdout.buffer.write(text.encode(sys.argv[2]))
)",
                           {eucCodec, codec}));
}

TEST(Japanese, AgreesWithPythonOnAllOfJisX0208) {
    const std::string sjis = everyCharacter("euc_jp", "shift_jis");
    const std::string jis = everyCharacter("euc_jp", "iso2022_jp");
    const std::string euc = everyCharacter("euc_jp", "euc_jp");
    // JIS X 0208 has 6879 characters of two bytes each, so a short or empty answer from Python
    // cannot make the comparisons below pass.
    ASSERT_GT(sjis.size(), 2 * 6879U);

    // The three pages differ only over half-width katakana, which this text lacks, so one expected
    // result serves them all.
    for (const int page : {kIso2022Jp, kIso2022JpEscapedKana, kIso2022JpShiftedKana}) {
        EXPECT_TRUE(converted(kShiftJis, page, sjis) == jis);
        EXPECT_TRUE(converted(page, kShiftJis, jis) == sjis);
    }
    DataBuffer ourEuc;
    Japanese::sjisToEuc(asBytes(sjis), ourEuc, false);
    EXPECT_TRUE(ourEuc.text() == euc);
    DataBuffer ourSjis;
    Japanese::eucToSjis(asBytes(euc), ourSjis, false);
    EXPECT_TRUE(ourSjis.text() == sjis);
}

TEST(Japanese, WidensHalfWidthKatakanaAsUnicodeNormalisationDoes) {
    // The first part holds the single characters, the second the pairs of a kana and a sound mark
    // that must merge into one character, such as ｶﾞ into ガ. The final ｱ shows that a kana after a
    // merged pair is still read by itself.
    const std::string halfWidth = "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ"
                                  "ｳﾞｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｱ";
    const Command normalise = python("import sys, unicodedata\n"
                                     "text = unicodedata.normalize('NFKC', sys.stdin.buffer.read().decode())\n"
                                     "sys.stdout.buffer.write(text.encode('iso2022_jp'))");
    EXPECT_EQ(converted(kUtf8, kIso2022Jp, halfWidth), outputOf(normalise, halfWidth));
    // These pairs have no merged form, so the mark stays a character of its own. NFKC would turn
    // it into a combining mark, which ISO-2022-JP cannot hold, hence the expected text written by
    // hand.
    EXPECT_EQ(converted(kIso2022Jp, kUtf8, converted(kUtf8, kIso2022Jp, "ｱﾞｶﾟ")), "ア゛カ゜");
}

// The last argument chooses between keeping the kana, where b6 becomes 8eb6, and widening it,
// where b6 de merges into a5ac and a lone b6 gives a5ab. A lead byte at the very end is dropped,
// but one before an unfit trail byte is copied along with it.
TEST(Japanese, KeepsOrWidensHalfWidthKatakanaInEuc) {
    expectRewrites([](ByteView in, DataBuffer& out) { Japanese::sjisToEuc(in, out, false); },
                   {{"b6 de", "8eb6 8ede"}, {"8220 82", "8220"}});
    expectRewrites([](ByteView in, DataBuffer& out) { Japanese::sjisToEuc(in, out, true); },
                   {{"b6 de b6", "a5ac a5ab"}});
    expectRewrites([](ByteView in, DataBuffer& out) { Japanese::eucToSjis(in, out, false); },
                   {{"8eb6 8ede", "b6 de"}, {"8e41 a441 a4", "8e41 a441"}});
    // The de in a4de is the second half of a hiragana, not a sound mark, so the 8eb6 before it
    // must stay 834a instead of merging into 834b.
    expectRewrites([](ByteView in, DataBuffer& out) { Japanese::eucToSjis(in, out, true); },
                   {{"8eb6 8ede 8eb6 a4de 8eb6 8e", "834b 834a 82dc 834a"}});
}

// A line feed ends the two-byte set, so the 41 after 0a is read as a plain letter although no
// escape came between. In the katakana set every byte stands alone and gains the top bit, as 24
// becoming a4 shows.
TEST(Japanese, ReadsDamagedText) {
    expectRewrites(Japanese::jisToSjis, {
                                            {"1b2440 2422 1b284a 41", "82a0 41"},
                                            {"1b2442 2422 0a 41", "82a0 0a 41"},
                                            {"1b2441 41 1b4e 42", "", false},
                                            {"1b2442 1b2849 2422 24", "a4 a2 a4"},
                                            {"41 1b24", "41", false},
                                            {"41 1b", "41", false},
                                        });
    // A lead byte with an unfit trail byte passes through without any escape, while a lead byte at
    // the end is dropped and reported.
    expectRewrites(Japanese::sjisToJis, {{"8220 41", "8220 41"}, {"41 82", "41", false}});
}

/// For every pair of bytes 0x21 to 0x7E, in order, a line with Python's reading of it as a JIS X 0208 code and as the
/// Shift_JIS code of the same row and cell in page 932, each in UTF-8 hexadecimal or "-" where Python refuses it.
std::vector<std::pair<std::string, std::string>> pythonReadingsOfEveryPair() {
    // Two rows share one Shift_JIS lead byte, the odd row taking the lower trail bytes and the
    // even row the upper ones. Row 30, cell 21 gives lead 18 + 70 = 88 and trail 21 + 7E = 9F. In
    // odd rows, cells above 5F add one more, so that the trail byte 7F is skipped.
    const std::string output = outputOf(python(R"(
def read(code, codec):
    try:
        return code.decode(codec).encode().hex()
    except UnicodeError:
        return '-'
def sjis(row, cell):
    lead = (row + 1) // 2 + (0x70 if row < 0x5F else 0xB0)
    trail = cell + (0x7E if row % 2 == 0 else 0x1F if cell <= 0x5F else 0x20)
    return bytes([lead, trail])
for row in range(0x21, 0x7F):
    for cell in range(0x21, 0x7F):
        print(read(b'\x1b$B' + bytes([row, cell]), 'iso2022_jp'), read(sjis(row, cell), 'cp932'))
)"));
    std::vector<std::pair<std::string, std::string>> readings;
    std::istringstream lines(output);
    // Reading by words relies on the "-" for a refusal: an empty field would shift all later
    // pairs.
    for (std::string jis, windows; lines >> jis >> windows;) {
        const auto text = [](const std::string& hex) { return hex == "-" ? std::string("-") : fromHex(hex); };
        readings.emplace_back(text(jis), text(windows));
    }
    return readings;
}

TEST(Japanese, ReadsEveryPairOfJisX0208AsPythonDoesOrReportsIt) {
    const auto readings = pythonReadingsOfEveryPair();
    ASSERT_EQ(readings.size(), 94U * 94U);
    // ISO-2022-JP is read through page 932, which gives six symbols in their full-width forms.
    const std::set<std::string> windowsReadings = {"2141", "2142", "215d", "2171", "2172", "224c"};
    // Rows 13 and 89 to 92 hold vendor characters of page 932; their codes are kept, but reported.
    const auto isVendorRow = [](int row) { return row == 0x2D || (row >= 0x79 && row <= 0x7C); };

    std::string differing;
    for (const std::string_view escape : {"\x1B$B", "\x1B$@"}) {
        for (std::size_t i = 0; i < readings.size(); ++i) {
            // The index follows the order of Python's two loops: 1410 is 15 * 94 + 0, which gives
            // row 0x30 and cell 0x21.
            const int row = 0x21 + static_cast<int>(i / 94);
            const std::string pair = {static_cast<char>(row), static_cast<char>(0x21 + i % 94)};
            const auto& [jis, windows] = readings[i];
            DataBuffer out;
            const bool result = EncodingConvert().convert(kIso2022Jp, kUtf8, asBytes(std::string(escape) + pair), out);
            // A pair that Python refuses must be reported, and leaves its page 932 character in a
            // vendor row or nothing elsewhere. An accepted pair must convert without a report, to
            // the page 932 form for the six symbols and to Python's reading otherwise.
            const bool agrees =
                jis == "-" ? !result && out.text() == (isVendorRow(row) && windows != "-" ? windows : "")
                           : result && out.text() == (windowsReadings.contains(toHex(asBytes(pair))) ? windows : jis);
            if (!agrees)
                differing += toHex(asBytes(std::string(escape) + pair)) + " ";
        }
    }
    EXPECT_EQ(differing, "");
}

// The first literal is split before its B, since a hexadecimal escape would otherwise take that
// letter as one more digit.
TEST(Japanese, KeepsButReportsEightBitBytesOutsideATwoByteSet) {
    // Python refuses these; the bytes keep their Shift_JIS reading, as Python's cp932 reads them.
    for (const std::string_view jis : {"A\x82\xA0"
                                       "B",
                                       "\x1B(J\xB1\x5C", "\x1B(J\x8A\xBF\x1B(B\xDF"}) {
        SCOPED_TRACE(toHex(asBytes(jis)));
        const Command decode = python("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode(sys.argv[1]"
                                      ").encode())",
                                      {"iso2022_jp"});
        ASSERT_NE(run(decode, jis).status, 0);
        // Without its one-byte escapes the text is plain Shift_JIS, which cp932 can read to give
        // the expected result.
        std::string sjis(jis);
        for (const std::string_view escape : {"\x1B(J", "\x1B(B"}) {
            for (std::size_t at; (at = sjis.find(escape)) != std::string::npos;)
                sjis.erase(at, escape.size());
        }
        DataBuffer out;
        EXPECT_FALSE(EncodingConvert().convert(kIso2022Jp, kUtf8, asBytes(jis), out));
        EXPECT_EQ(out.text(), outputOf(python(R"(
import sys
sys.stdout.buffer.write(sys.stdin.buffer.read().decode('cp932').encode())
)"),
                                       sjis));
    }
}

/// ISO-2022-JP text read to UTF-8 by iconv, which leaves out what it cannot read.
std::string iconvFromJis(std::string_view jis) {
    // The exit status is left unread, because iconv may report failure even when it was told to
    // skip bad input.
    return run({"iconv", "-c", "-f", "ISO-2022-JP", "-t", "UTF-8"}, jis).output;
}

/// Whether iconv finds text that it cannot read.
bool iconvRefuses(std::string_view jis) {
    return run({"iconv", "-f", "ISO-2022-JP", "-t", "UTF-8"}, jis).status != 0;
}

TEST(Japanese, DropsAStrayByteOfATwoByteSetAndKeepsTheTextRoundIt) {
    const std::string_view damaged[] = {
        "\x1B$B\x30\x21\x30\x1B(BThe rest",      // an odd byte before the escape back to ASCII
        "\x1B$B\x30\x21\x30\xA1\x30\x21\x1B(B.", // a byte that no two-byte code holds
        "\x1B$B\x30\x21\x30",                    // half a character at the end
    };
    for (const std::string_view jis : damaged) {
        SCOPED_TRACE(toHex(asBytes(jis)));
        // Without -c iconv stops at bad input, which proves that the sample is damaged before its
        // outcome is compared.
        ASSERT_TRUE(iconvRefuses(jis));
        DataBuffer out;
        EXPECT_FALSE(EncodingConvert().convert(kIso2022Jp, kUtf8, asBytes(jis), out));
        EXPECT_EQ(out.text(), iconvFromJis(jis));
    }
}

// Only the escape byte and the "$" or "(" go; the byte after them is read in the set in force. In
// the third case that is still the two-byte set, so 30 21 gives the same kanji again.
TEST(Japanese, DropsAnEscapeCutShortWithoutTheLetterAfterIt) {
    // The peer writes an escape that designates nothing as text, which is no reading at all.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ab\x1B$cd", "abcd"},
        {"ab\x1B(\ncd", "ab\ncd"},
        {"\x1B$B\x30\x21\x1B$\x30\x21\x1B(B", "\xE4\xBA\x9C\xE4\xBA\x9C"},
    };
    for (const auto& [jis, expected] : cases) {
        DataBuffer out;
        EXPECT_FALSE(EncodingConvert().convert(kIso2022Jp, kUtf8, asBytes(jis), out)) << toHex(asBytes(jis));
        EXPECT_EQ(out.text(), expected);
    }
    // A complete escape must lose nothing, even with letters right behind it.
    EXPECT_EQ(converted(kIso2022Jp, kUtf8, "\x1B$B\x30\x21\x1B(Bab"), iconvFromJis("\x1B$B\x30\x21\x1B(Bab"));
}

// If the switch to katakana did not end the two-byte set, 31 5F would be read as one kanji instead
// of two kana.
TEST(Japanese, LeavesTheTwoByteSetAtEveryDesignation) {
    // JIS X 0201 katakana, as the peer's form of ISO-2022-JP with that set reads them.
    for (const std::string_view jis : {"a\x1B(I\x31\x32\x1B(Bz", "\x1B$B\x30\x21\x1B(I\x31\x5F\x1B(Bz"}) {
        DataBuffer out;
        EXPECT_TRUE(EncodingConvert().convert(kIso2022Jp, kUtf8, asBytes(jis), out)) << toHex(asBytes(jis));
        EXPECT_EQ(out.text(), run({"iconv", "-f", "ISO-2022-JP-3", "-t", "UTF-8"}, jis).output);
    }
    // A two-byte set that Shift_JIS cannot hold: its characters are dropped, never read as kanji.
    for (const std::string_view jis : {"\x1B$B\x30\x21\x1B$(D\x30\x21\x1B(Bz", "a\x1B$A\x30\x21\x1B(Bz"}) {
        DataBuffer out;
        EXPECT_FALSE(EncodingConvert().convert(kIso2022Jp, kUtf8, asBytes(jis), out)) << toHex(asBytes(jis));
        // The search starts at 1 to pass over a designation at the very start. The text is cut at
        // the unsupported set, so the expected result is what came before it and the final "z".
        EXPECT_EQ(out.text(), iconvFromJis(jis.substr(0, jis.find("\x1B$", 1))) + "z");
    }
}

// The odd byte must not shift the pairing for the text behind it, here with the conversion reached
// through a Base64 header word that is decoded in place.
TEST(Japanese, KeepsItsPlaceInAnEncodedWord) {
    const std::string jis = "\x1B$B\x30\x21\x30\x1B(BThe rest";
    StringBuffer subject("=?ISO-2022-JP?B?" + ContentCoding::encodeBase64Raw(asBytes(jis)) + "?=");
    ContentCoding::decodeWordsToUtf8(subject);
    EXPECT_EQ(subject.getString(), iconvFromJis(jis));
}

TEST(Korean, AgreesWithIconvOnAllOfKsX1001) {
    // For the characters of this set cp949 and EUC-KR use the same bytes, so iconv can take the
    // text as EUC-KR.
    const std::string euc = everyCharacter("euc_kr", "cp949");
    const std::string iso2022 = outputOf({"iconv", "-f", "EUC-KR", "-t", "ISO-2022-KR"}, euc);
    ASSERT_GT(euc.size(), 2 * 8224U);

    EXPECT_TRUE(converted(kUnifiedHangul, kIso2022Kr, euc) == iso2022);
    EXPECT_TRUE(converted(kIso2022Kr, kUtf8, iso2022) == everyCharacter("euc_kr", "utf-8"));
}

TEST(Korean, ReadsDamagedText) {
    // A header in mid-text is skipped without ending the shift that 0e began, so the second 3021
    // is still Hangul, and the odd 30 is dropped. Of a header cut short only the escape byte goes.
    expectRewrites(Korean::iso2022ToEuc, {{"0e 3021 1b242943 3021 30", "b0a1 b0a1"}, {"1b2429", "2429"}});
    // Empty text gets no header, but any other text does, even when bytes are lost.
    expectRewrites(Korean::eucToIso2022, {{"", ""}, {"80 41 b0", "1b242943 41", false}});
}

// A dropped character causes no change of set: the first case writes 2422 twice under one escape,
// and the Hangul case returns with 0f only when the letter 41 comes.
TEST(Iso2022, DropsAndReportsCharactersOutsideItsSets) {
    expectConversions({
        {kUtf8, kIso2022Jp, "e38182 ee8080 e38182", "1b2442 2422 2422 1b2842", false},
        {kShiftJis, kIso2022Jp, "41 fa5c fcb1 42", "41 42", false},
        {kUtf8, kIso2022Jp, "c280 41 efa3b0 efa3b3", "41", false},
        {kUtf8, kIso2022Jp, "41 eab080", "41", false},
        {kUtf8, kIso2022Kr, "eab080 eab082 41", "1b242943 0e 3021 0f 41", false},
        {kUnifiedHangul, kIso2022Kr, "b141 81a1 42", "1b242943 42", false},
    });
}

} // namespace
} // namespace Zandrel
