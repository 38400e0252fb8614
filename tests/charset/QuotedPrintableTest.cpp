/*
 * Checks quoted-printable encoding and decoding against fixed samples, then against Python's
 * binascii in both directions. The samples pin down the choices in which encoders and decoders may
 * differ, such as what to escape and how to treat malformed input.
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

std::string encode(std::string_view bytes) {
    StringBuffer text;
    ContentCoding().encodeQuotedPrintable(asBytes(bytes), text);
    return text.detachBuffer();
}

// "From " and a dot are escaped only at the start of a line, which includes the start after a soft
// break. A line is broken after 72 characters even if the text ends there, but not if its own line
// break follows.
TEST(QuotedPrintable, EscapesWhatTransportsWouldChange) {
    const std::string full(72, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"From me\r\nFromage From ", "=46rom me\r\nFromage From=20"},
        {".a.b c", "=2Ea.b c"},
        {"a \r\nb\t", "a=20\r\nb=09"},
        {"\n=\r\xE9\x7F", "=0A=3D=0D=E9=7F"},
        {full, full + "=\r\n"},
        {full + ".x", full + "=\r\n=2Ex"},
        {full + "\r\nx", full + "\r\nx"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(encode(bytes), text);
}

TEST(QuotedPrintable, DecodesLinesAndEscapes) {
    // A zero byte ends the text, and a bare line feed becomes CR LF. An escape of eight digits, a
    // byte widened with its sign, gives one byte, but only with capitals in the middle; otherwise
    // two digits are taken and the rest is text.
    const std::pair<std::string, std::string> cases[] = {
        {"abc=\ndef= \r\ng=", "abcdefg"},   {"a=41=3d", "aA="},
        {"x  \r\ny\nz\t", "x\r\ny\r\nz"},   {"a\0b"s, "a"},
        {"=FFFFFFE9=ffFFFFe9", "\xE9\xE9"}, {"=FFffffE9", "\xFF"s + "ffffE9"},
        {"=FFFFFFZZ", "\xFF"s + "FFFFZZ"},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(ContentCoding::decodeQuotedPrintable(text), bytes) << text;
}

TEST(QuotedPrintable, CopiesRawBytesAndMalformedEscapes) {
    for (const char* text : {"caf\xE9", "\x8A\xBD\xA0", "=ZZ", "=4G", "a=4\r\nb", "1 = 2"})
        EXPECT_EQ(ContentCoding::decodeQuotedPrintable(text), text);
}

// The zero byte comes first, so this text counts as empty.
TEST(QuotedPrintable, AnEmptyTextLeavesTheBufferAlone) {
    DataBuffer out(asBytes("old"));
    EXPECT_FALSE(ContentCoding::decodeQuotedPrintableToDb("\0a"s, out));
    EXPECT_EQ(out.text(), "old");
    EXPECT_TRUE(ContentCoding::decodeQuotedPrintableToDb("=41", out));
    EXPECT_EQ(out.text(), "A");
}

TEST(QuotedPrintable, AgreesWithPython) {
    const std::string bytes = "From here \r\n.\r\n" + test::randomBytes(10'000);
    const auto python = [](const std::string& call, std::string_view input) {
        return test::outputOf(
            test::python("import binascii, sys; data = sys.stdin.buffer.read(); sys.stdout.buffer.write(binascii." +
                         call + ")"),
            input);
    };
    EXPECT_EQ(python("a2b_qp(data)", encode(bytes)), bytes);
    // With istext=False Python escapes line breaks too, so random line feeds survive the decoder's
    // change to CR LF.
    EXPECT_EQ(ContentCoding::decodeQuotedPrintable(python("b2a_qp(data, istext=False)", bytes)), bytes);
}

} // namespace
} // namespace Zandrel
