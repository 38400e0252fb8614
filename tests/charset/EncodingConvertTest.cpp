#include "charset/EncodingConvert.h"

#include "Conversion.h"

namespace Zandrel {
namespace {

using namespace codepage;
using namespace test;

EncodingConvert converterWith(ErrorAction action) {
    EncodingConvert converter;
    converter.setErrorAction(action);
    converter.setErrorBytes(asBytes("?"));
    return converter;
}

TEST(EncodingConvert, ConvertsBetweenPagesWithTables) {
    expectConversions({
        {1252, kUtf8, "80 00 e9", "e282ac 00 c3a9", true},
        {kUtf8, 37, "41 00 c3a9", "c1 00 51", true},
        {1251, 20866, "cf f0 e8", "f0 d2 c9", true},
        {932, 51932, "82a0 00 41 b1", "a4a2 00 41 8eb1", true},
        {950, 936, "a4a4 a4e5", "d6d0 cec4", true},
    });
}

TEST(EncodingConvert, CopiesBetweenEqualPagesUnseen) {
    expectConversions({
        {1252, 1252, "81 41", "81 41", true},
        {kUtf8, kUtf8, "efbbbf ff", "efbbbf ff", true},
        {12345, 12345, "41", "41", true},
    });
}

TEST(EncodingConvert, ObeysAndRemovesByteOrderMarks) {
    expectConversions({
        {kUtf8, kUtf16Le, "efbbbf 41 efbbbf", "4100 fffe", true},
        {kUtf8, kUtf16Le, "efbbbf", "", true},
        {kUtf8, kUtf32Be, "efbbbf 41", "00000041", true},
        {kUtf16Be, kUtf16Le, "feff 0041", "4100", true},
        {kUtf16Be, kUtf16Le, "fffe 4100", "4100", true},
        {kUtf16Le, kUtf16Be, "4100", "0041", true},
        {kUtf16Le, kUtf16Be, "feff 0041", "0041", true},
        {kUtf16Le, kUtf7, "feff 0041", "41", true},
        {kUtf32Be, kUtf8, "0000feff 00000041", "41", true},
        {kUtf32Be, kUtf8, "fffe0000 41000000", "41", true},
        {kUtf32Le, kUtf8, "0000feff 00000041", "41", true},
    });
}

TEST(EncodingConvert, WritesAMarkForUtf8AndUtf16Only) {
    const std::pair<int, const char*> cases[] = {
        {kUtf8, "efbbbf41"}, {kUtf16Le, "fffe4100"}, {kUtf16Be, "feff0041"}, {kUtf32Le, "41000000"}, {kLatin1, "41"},
    };
    for (const auto& [target, expected] : cases) {
        DataBuffer out;
        EXPECT_TRUE(EncodingConvert().convertWithBom(1252, target, asBytes("A"), out));
        EXPECT_EQ(toHex(out.view()), expected);
    }
}

TEST(EncodingConvert, JoinsSurrogatesThatComeOneByOne) {
    expectConversions({
        {kUtf8, kUtf16Le, "eda0bd edb880", "3dd8 00de", true},
        {kUtf32Le, kUtf8, "3dd80000 00de0000", "f09f9880", true},
        {kUtf16Le, kUtf8, "3dd8 4100 00de 3dd8", "eda0bd 41 edb880 eda0bd", true},
    });
}

TEST(EncodingConvert, KeepsPairsWholeAtAnyOffsetOfALongText) {
    for (const std::size_t offset : {0U, 1U}) {
        const std::string utf16 = repeated(fromHex("4100"), offset) + repeated(fromHex("3dd8 00de"), 5000);
        EXPECT_TRUE(converted(kUtf16Le, kUtf8, utf16) == repeated("A", offset) + repeated("😀", 5000));

        const std::string sjis = repeated("A", offset) + repeated("\x82\xA0", 5000);
        EXPECT_TRUE(converted(932, kUtf8, sjis) == repeated("A", offset) + repeated("あ", 5000));
    }
}

TEST(EncodingConvert, DropsWhatItCannotConvert) {
    expectConversions({
        {kUtf8, kUtf16Le, "41 c080 e08080 f4908080 ff 42 e282", "4100 4200", true},
        {kUtf8, kUtf32Le, "41 ff 42", "41000000", false},
        {kUtf8, 1252, "41 e38182 f09f9880 42", "41 42", false},
        {kUtf8, kUtf16Be, "41 ff", "0041", true},
        {kUtf32Le, kUtf8, "00001100 00002000 41000000 42", "efbfbd 41", true},
        {kUtf7, kUtf8, "2b414f6c2d", "c3a9", true},
        {kUsAscii, kUtf16Le, "41 e9 42", "4100 4200", false},
        {kUsAscii, kUtf16Be, "41 e9 42", "0041 0042", false},
        {kUsAscii, kUtf8, "41 e9 42", "41 42", true},
        {kUsAscii, kUtf7, "41 e9 42", "", false},
        {932, kUtf16Le, "82 20 82a0 82", "2000 4230", false},
    });
}

TEST(EncodingConvert, IgnoresTheOddLastByteOfUtf16) {
    expectConversions({
        {kUtf16Le, 1252, "4100 42", "41", true},
        {kUtf16Le, 1252, "42", "", false},
        {kUtf16Le, kUtf8, "4100 42", "41", false},
        {kUtf16Le, kUtf32Le, "4100 42", "", false},
        {kUtf16Le, kUtf16Be, "4100 42", "0041", true},
        {kUtf16Be, kUtf8, "0041 42", "41", true},
    });
}

TEST(EncodingConvert, RefusesUnsupportedPages) {
    for (const int page : {0, 12345, kHz}) {
        EXPECT_FALSE(EncodingConvert::supports(page));
        for (const int other : {kUtf8, kUtf16Le, kUtf16Be, kUtf32Le, kUtf7, kIso2022Kr, 1252})
            expectConversions({{page, other, "41", "", false}});
        expectConversions({{1252, page, "41", "", false}, {kUtf16Le, page, "4100", "", false}});
    }
    for (const int page : {kUtf8, kUtf16Be, kUtf32Le, kUtf7, kIso2022Jp, kMacArabic})
        EXPECT_TRUE(EncodingConvert::supports(page)) << page;
}

TEST(EncodingConvert, GivesNoPrivateUseCharacterASpecialMeaning) {
    expectConversions({
        {kUtf8, 1252, "eebfbd 41 42", "41 42", false},
        {kUtf32Le, kUtf8, "fdef0000 01000000 41000000", "eebfbd 01 41", true},
    });
    expectConversions({{kUtf8, 1252, "eebfbd 01 41", "3f 01 41", false}}, converterWith(ErrorAction::Substitute));
}

TEST(EncodingConvert, FoldsArabicDigitsAndReordersMacArabic) {
    expectConversions({
        {kUtf16Le, 1256, "6106 f906 2706", "31 39 c7", true},
        {kUtf16Le, 28596, "6006 f006", "30 30", true},
        {kUtf16Le, 864, "6106", "b1", true},
        {kMacArabic, kUtf8, "b1 b2 b3", "33 32 31", true},
        {kMacArabic, kUtf8, "41 b1 42 a8 81 db ac fb fd", "41 31 42 5b 20 28 d88c 7d 7b", true},
    });
}

TEST(EncodingConvert, AppendsByCharsetNameUnlessANameIsUnknown) {
    const EncodingConvert converter;
    DataBuffer out;
    EXPECT_TRUE(converter.convertByNames("UTF-8", "iso-8859-1", asBytes("é"), out));
    EXPECT_TRUE(converter.convertFromName("koi8-r", 1251, asBytes("\xF0"), out));
    EXPECT_TRUE(converter.convertToName(kUtf8, "shift_jis", asBytes("あ"), out));
    EXPECT_FALSE(converter.convertByNames("nonsense", "nonsense", asBytes("a"), out));
    EXPECT_FALSE(converter.convertFromName(nullptr, kNone, asBytes("a"), out));
    EXPECT_FALSE(converter.convertToName(kUtf8, "nonsense", {}, out));
    EXPECT_EQ(toHex(out.view()), "e9cf82a0");
}

TEST(EncodingConvert, UsesTheAnsiAndOemPagesOfTheProcess) {
    const EncodingConvert converter;
    DataBuffer out;
    EXPECT_TRUE(converter.convertToAnsi(kUtf8, asBytes("é"), out));
    EXPECT_TRUE(converter.convertToOem(kUtf8, asBytes("é"), out));
    EXPECT_TRUE(converter.convertFromAnsi(kUtf8, asBytes("\x80"), out));
    EXPECT_TRUE(converter.convertFromOem(kUtf8, asBytes("\x80"), out));
    EXPECT_EQ(out.text(), "\xE9\x82€Ç");
}

TEST(ErrorAction, SubstitutesOnceForEachCharacter) {
    expectConversions(
        {
            {kUtf16Le, kUsAscii, "4100 e900 3dd8 00de 4200", "41 3f 3f 42", false},
            {kUtf8, 37, "41 ff 42", "c1 3f c2", true},
            {932, kUtf8, "8220 41 82", "3f 41 3f", true},
            {1361, kUtf8, "ff20 41", "3f 20 41", true},
        },
        converterWith(ErrorAction::Substitute));
}

TEST(ErrorAction, SubstitutesAtMostAHundredBytes) {
    EncodingConvert converter = converterWith(ErrorAction::Substitute);
    converter.setErrorBytes(asBytes(repeated("?", 101)));
    DataBuffer out;
    converter.convert(kUtf8, 1252, asBytes("a\xFFz"), out);
    EXPECT_EQ(out.text(), "a" + repeated("?", 100) + "z");
}

TEST(ErrorAction, PassesOnOrSpellsOutTheBytesOfTheSource) {
    expectConversions(
        {
            {kUtf16Le, kUsAscii, "4100 e900", "41 e900", false},
            {932, 1252, "41 82a0 8220 42", "41 82a0 8220 42", false},
            {kUtf8, 1252, "f09f9880 ff c3a9", "f09f9880 ff e9", false},
        },
        converterWith(ErrorAction::PassThrough));

    DataBuffer out;
    EXPECT_FALSE(converterWith(ErrorAction::HexReference).convert(kUtf8, kUsAscii, asBytes("aé\xFFz\xE2\x82"), out));
    EXPECT_EQ(out.text(), "a&#xC3A9;&#xFF;z&#xE282;");
}

TEST(ErrorAction, RetriesInAnotherPage) {
    EncodingConvert converter = converterWith(ErrorAction::AltCodePage);
    expectConversions({{kUtf8, 1252, "41 e38182", "41", false}, {932, kUtf8, "41 8220", "41 20", true}}, converter);
    converter.setAltCodePage(932);
    expectConversions({{kUtf8, 1252, "c3a9 e38182 41", "e9 82a0 41", false}}, converter);
}

} // namespace
} // namespace Zandrel
