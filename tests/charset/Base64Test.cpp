/*
 * Checks Base64 encoding and decoding against the RFC's vectors, Python's base64 module and texts
 * written by hand. Encoding comes with and without line breaks. Decoding comes in a strict form,
 * which refuses foreign characters, and a lenient one, which gives them values.
 */
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace std::string_literals;

TEST(Base64, MatchesTheVectorsOfRfc4648) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : cases) {
        // The text already there shows that this encoder appends.
        StringBuffer out("kept ");
        ContentCoding::encodeBase64NoCrlf(asBytes(bytes), out);
        EXPECT_EQ(out.view(), "kept " + text);
        EXPECT_EQ(ContentCoding::decodeBase64Strict(text), bytes);
    }
}

TEST(Base64, AgreesWithPython) {
    // 10,001 bytes are 3,333 groups of three and two bytes over, so the text ends in a pad.
    const std::string bytes = test::randomBytes(10'001);
    const auto python = [](const std::string& function, std::string_view input) {
        return test::outputOf(test::python("import base64, sys; sys.stdout.buffer.write(base64." + function +
                                           "(sys.stdin.buffer.read()))"),
                              input);
    };
    EXPECT_EQ(ContentCoding::encodeBase64Raw(asBytes(bytes)), python("b64encode", bytes));
    EXPECT_EQ(python("decodebytes", ContentCoding().encodeBase64Alloc(asBytes(bytes))), bytes);
    // Python's encodebytes breaks its lines with a bare LF, which strict decoding has to skip.
    EXPECT_EQ(ContentCoding::decodeBase64Strict(python("encodebytes", bytes)), bytes);
}

TEST(Base64, BreaksLinesAtTheWidthRoundedUpToWholeGroups) {
    const auto encodeZeros = [](const ContentCoding& coding, std::size_t count) {
        std::string text = coding.encodeBase64Alloc(asBytes(std::string(count, '\0')));
        // The computed size is larger than the text even when there are no bytes to encode.
        EXPECT_LT(text.size(), coding.computeEncodedSize(count));
        return text;
    };
    ContentCoding coding;
    // A line of 72 characters holds 54 bytes. Exactly 54 bytes give a full line with its break and
    // then the closing break, hence two in a row, while 53 end in a padded group and get one.
    const std::string line = std::string(72, 'A') + "\r\n";
    EXPECT_EQ(encodeZeros(coding, 0), "");
    EXPECT_EQ(encodeZeros(coding, 53), std::string(71, 'A') + "=\r\n");
    EXPECT_EQ(encodeZeros(coding, 54), line + "\r\n");
    EXPECT_EQ(encodeZeros(coding, 109), line + line + "AA==\r\n");

    // A negative width falls back to short lines of 12 characters: 12 bytes make 16 characters,
    // split into 12 and 4.
    coding.setLineWidth(-5);
    EXPECT_EQ(encodeZeros(coding, 12), "AAAAAAAAAAAA\r\nAAAA\r\n");
}

TEST(Base64, SkipsWhiteSpaceAndStopsAtThePad) {
    // A missing pad is accepted, and whatever follows the first pad or a NUL is ignored, be it
    // more Base64 or a foreign character.
    for (const std::string& text : {"YQ"s, "YQ==YWI="s, " Y\tQ\r\n= ="s, "YQ\0YWI"s, "YQ=!"s}) {
        EXPECT_EQ(ContentCoding::decodeBase64(text), "a") << text;
        EXPECT_EQ(ContentCoding::decodeBase64Strict(text), "a") << text;
        EXPECT_TRUE(ContentCoding::isBase64(text)) << text;
    }
    EXPECT_FALSE(ContentCoding::isBase64("YQ!="));
    // Empty text is not taken for Base64, although decoding it succeeds and gives no bytes.
    EXPECT_FALSE(ContentCoding::isBase64({}));
}

TEST(Base64, StrictDecodingRejectsCharactersOutsideTheAlphabet) {
    // The foreign character comes after a complete group, so the untouched output shows that
    // nothing is written before the whole text has been accepted.
    for (const char c : std::string_view(",-.:;<>?@[\\]^_`!{\x80\xFF")) {
        DataBuffer out(asBytes("kept"));
        EXPECT_FALSE(ContentCoding::decodeBase64ToDb("Zm9vY"s + c + "FyZm9v", out)) << c;
        EXPECT_EQ(out.text(), "kept");
    }
}

TEST(Base64, LenientDecodingGivesEveryCharacterAValue) {
    EXPECT_EQ(ContentCoding::decodeBase64("YQ!="), "\x61\x0F");
    EXPECT_EQ(ContentCoding::decodeBase64("Y-=="), "\x67");
}

TEST(Base64, DecodingReplacesBytesButAppendsToAString) {
    DataBuffer bytes(asBytes("old"));
    EXPECT_TRUE(ContentCoding::decodeBase64ToDb("YQBi", bytes));
    EXPECT_EQ(bytes.text(), "a\0b"s);
    EXPECT_TRUE(ContentCoding::decodeBase64ToDb("", bytes));
    EXPECT_TRUE(bytes.empty());

    StringBuffer text("old");
    ContentCoding::decodeBase64ToSb(text, "YQBi");
    // A null text appends nothing.
    ContentCoding::decodeBase64ToSb(text, nullptr);
    EXPECT_EQ(text.view(), "olda\0b"s);
}

} // namespace
} // namespace Zandrel
