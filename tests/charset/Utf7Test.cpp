/*
 * Checks UTF-7 and its modified form in both directions, with UTF-16 bytes in a DataBuffer as the
 * plain side. Expected texts are written as UTF-16 literals and turned into such bytes by one
 * helper. The decoder reports malformed input through its result but still delivers the text it
 * could read.
 */
#include "charset/Utf7.h"

#include "base/DataBuffer.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

DataBuffer utf16Of(std::u16string_view text) {
    DataBuffer bytes;
    bytes.appendUtf16(text);
    return bytes;
}

TEST(Utf7, ShiftsAllButTheSafestCharactersAndClosesEveryRun) {
    // A plus sign inside a run is encoded with it: é+ is 00E9 002B, which gives AOkAKw. A byte
    // order mark is dropped at the start of a text and kept anywhere else.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"日本語", "+ZeVnLIqe-"},
        {u"Hi Mom -☺-!", "Hi Mom -+Jjo--+ACE-"},
        {u"A+B ~", "A+-B +AH4-"},
        {u"é+", "+AOkAKw-"},
        {u"'(),-./:? \t\r\n", "'(),-./:? \t\r\n"},
        {u"\uFEFFa\uFEFF", "a+/v8-"},
        {u"", ""},
    };
    for (const auto& [text, expected] : cases) {
        DataBuffer out;
        utf7_encode(utf16Of(text).view(), out);
        EXPECT_EQ(out.text(), expected);
    }
}

TEST(Utf7, DecodesAllOfAMalformedTextAndSaysSo) {
    // A run may end with the text, but its spare bits must be zero: AOk is 00E9 and two zero bits,
    // while AOl leaves 01 and is malformed. The byte E9 outside a run comes out as U+FFE9.
    const struct {
        const char* utf7;
        const char16_t* text;
        bool wellFormed;
    } cases[] = {
        {"A+ImIDkQ.", u"A≢Α.", true}, {"+AOk", u"é", true}, {"a+-", u"a+", true},   {"+AOk-+AOk--", u"éé-", true},
        {"+AOl-x", u"éx", false},     {"+", u"", false},    {"+AA-x", u"x", false}, {"+AOk\xE9z", u"é\uFFE9z", false},
    };
    for (const auto& c : cases) {
        DataBuffer out;
        EXPECT_EQ(utf7_decode(asBytes(c.utf7), out), c.wellFormed) << c.utf7;
        EXPECT_EQ(out.text(), utf16Of(c.text).text()) << c.utf7;
    }
}

// The modified form also writes a comma where Base64 has a slash, and a literal ampersand as &-.
TEST(Utf7, TheModifiedFormShiftsWithAnAmpersand) {
    const DataBuffer text = utf16Of(u"& 台北 /a+");
    DataBuffer encoded;
    utf7_encodeModified(text.view(), encoded);
    EXPECT_EQ(encoded.text(), "&- &U,BTFw- &AC8-a&ACs-");

    DataBuffer decoded;
    EXPECT_TRUE(utf7_decodeModified(encoded.view(), decoded));
    EXPECT_EQ(decoded.text(), text.text());
}

} // namespace
} // namespace Zandrel
