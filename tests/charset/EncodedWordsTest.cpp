#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using Encoder = void (*)(ByteView, const char*, StringBuffer&);

std::string encode(Encoder encoder, std::string_view bytes, const char* charset) {
    StringBuffer out;
    encoder(asBytes(bytes), charset, out);
    return out.detachBuffer();
}

std::string decode(std::string_view header, void (*decoder)(StringBuffer&) = ContentCoding::decodeWordsToUtf8) {
    StringBuffer text(header);
    decoder(text);
    return text.detachBuffer();
}

TEST(EncodedWords, QEscapesItsOwnSyntax) {
    EXPECT_EQ(ContentCoding::encodeQ(asBytes("a b=c?d_e>\t\x7F\xE9")), "a_b=3Dc=3Fd=5Fe>=09=7F=E9");
    EXPECT_EQ(ContentCoding::decodeQ("a_b=3Dc=5F"), "a b=c_");
    EXPECT_EQ(ContentCoding::decodeQ("a b?\x7F\t=ZZ=4"), "ab=ZZ=4");
}

TEST(EncodedWords, QAcceptsLowerCaseEscapesAndRawBytes) {
    EXPECT_EQ(ContentCoding::decodeQ("caf=c3=a9 €"), "café€");
}

TEST(EncodedWords, ChoosesTheKindByCharset) {
    const Encoder byCharset = ContentCoding::encodeWordByCharset;
    EXPECT_EQ(encode(byCharset, "abc", "Shift_JIS"), "=?Shift_JIS?B?YWJj?=");
    EXPECT_EQ(encode(byCharset, "a c", "iso-8859-1"), "=?iso-8859-1?Q?a_c?=");
    EXPECT_EQ(encode(byCharset, "abc", nullptr), "");
    EXPECT_EQ(encode(byCharset, "", "utf-8"), "");

    const std::string start(97, 'x');
    EXPECT_EQ(encode(byCharset, start + "?q?", "utf-8"), start + "?q?");
    EXPECT_EQ(encode(byCharset, start + "x?q?", "utf-8"), "=?utf-8?Q?" + start + "x=3Fq=3F?=");
}

TEST(EncodedWords, FoldsLongValues) {
    const auto qWord = [](std::size_t size) { return "=?x-none?Q?" + std::string(size, 'a') + "?="; };
    EXPECT_EQ(encode(ContentCoding::encodeQWordsFolded, std::string(34, 'a'), "x-none"), qWord(34));
    EXPECT_EQ(encode(ContentCoding::encodeQWordsFolded, std::string(35, 'a'), "x-none"),
              qWord(17) + "\r\n\t" + qWord(17) + "\r\n\t" + qWord(1));
    EXPECT_EQ(encode(ContentCoding::encodeBWordsFolded, std::string(24, 'a'), "utf-8"),
              "=?utf-8?B?YWFhYWFhYWFhYWFh?=\r\n\t=?utf-8?B?YWFhYWFhYWFhYWFh?=");
}

TEST(EncodedWords, PythonDecodesEachFoldedWordOnItsOwn) {
    const test::Command decodeWordByWord = test::python(R"(
import email.header, sys
for word in sys.stdin.read().split():
    [(data, charset)] = email.header.decode_header(word)
    sys.stdout.buffer.write(data.decode(charset).encode())
)");
    // In both kinds of word, a cut by count alone would fall inside a surrogate pair.
    const std::string emoji = "a" + test::repeated("😀", 30);
    const std::string words =
        encode(ContentCoding::encodeBWordsFolded, emoji, "utf-8") + " " +
        encode(ContentCoding::encodeQWordsFolded, emoji, "utf-8") + " " +
        encode(ContentCoding::encodeBWordsFolded, "a" + test::repeated("\x93\xFA\x96\x7B", 10), "shift_jis");
    EXPECT_EQ(test::outputOf(decodeWordByWord, words), emoji + emoji + "a" + test::repeated("日本", 10));
}

TEST(EncodedWords, DecodesPythonsWords) {
    const std::string words = test::outputOf(test::python(R"(
from email.header import Header
for text, charset in (('Déjà vu? ', 'iso-8859-1'), ('Привет', 'koi8-r'), ('日本語', 'iso-2022-jp'), ('😀', 'utf-8'),
                      ('中文€😀', 'gb18030')):
    print(Header(text, charset).encode(), end='|')
)"));
    EXPECT_EQ(decode(words), "Déjà vu? |Привет|日本語|😀|中文€😀|");
}

TEST(EncodedWords, KeepsTextInACharsetThatCannotBeConverted) {
    const std::string text(40, 'a');
    const std::string word = "=?hz-gb-2312?Q?" + text + "?=";
    EXPECT_EQ(encode(ContentCoding::encodeQWordsFolded, text, "hz-gb-2312"), word);
    EXPECT_EQ(decode(word), text);
}

TEST(EncodedWords, KeepsWhatIsNotAWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"=?utf-8?b?w6k=?= =?utf-8?B?w6k=?=", "é é"},
        {"a=?utf-8?Q?\?=b", "ab"},
        {"=?8BIT?Q?caf=C3=A9?= =?x-none?x?=E9?=", "café \xE9"},
        {"1+1=? See =?utf-8?Q?this?=", "1+1=? See this"},
        {"1+1=? Two", "1+1=? Two"},
        {"=?utf-8?Q?a?= =?utf-8?Q?open", "a =?utf-8?Q?open"},
        {"=?utf-8?Q", "=?utf-8?Q"},
    };
    for (const auto& [header, expected] : cases)
        EXPECT_EQ(decode(header), expected) << header;
}

TEST(EncodedWords, HidesOnlyTheCommasThatComeOutOfWords) {
    bool replaced = false;
    StringBuffer text("=?utf-8?Q?red=2C_green?= <a>, =?utf-8?Q?b?=");
    ContentCoding::decodeWordsToUtf8CommaSafe(text, replaced);
    EXPECT_EQ(text.view(), "red_COMMA_ green <a>, b");
    EXPECT_TRUE(replaced);

    ContentCoding::decodeWordsToUtf8CommaSafe(text, replaced);
    EXPECT_FALSE(replaced);
}

TEST(EncodedWords, DecodesOneKindOrWithoutConversion) {
    const std::string b = "=?iso-8859-1?b?6Q==?=";
    const std::string q = "=?iso-8859-1?Q?=E8?=";
    const StringBuffer header(b + " " + q + " =?");
    EXPECT_EQ(decode(header.view(), ContentCoding::decodeBWordsToUtf8), "é " + q + " =?");
    EXPECT_EQ(decode(header.view(), ContentCoding::decodeQWordsToUtf8), b + " è =?");

    DataBuffer bytes;
    ContentCoding::decodeWords(header, bytes);
    ContentCoding::decodeBWords(header, bytes);
    ContentCoding::decodeQWords(header, bytes);
    EXPECT_EQ(bytes.text(), "\xE9 \xE8 =?\xE9 " + q + " =?" + b + " \xE8 =?");
}

} // namespace
} // namespace Zandrel
