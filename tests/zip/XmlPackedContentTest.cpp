/*
 * Tests the methods of ClsXml that pack an element's content, by deflating it, encrypting it or
 * both and storing the result as Base64, and the methods that reverse this. The expected bytes
 * come from outside the library: openssl does the AES part, and Python does Base64 and deflate.
 * The first tests pack, compare the packed form with the peer's, then unpack and compare with the
 * start. The last two pin down what failures and empty content must leave untouched, the log
 * included.
 */
#include "base/DataBuffer.h"
#include "charset/ContentCoding.h"
#include "foundation/XString.h"
#include "support/Process.h"
#include "support/TestData.h"
#include "xml/ClsXml.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Zandrel;
using namespace Zandrel::test;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

/// The key is the MD5 digest of "secret".
std::string openssl(const char* direction, std::string_view data) {
    // With -K openssl writes no salt header, and it pads to whole blocks of 16 bytes, so its
    // output can be compared byte for byte. The 32 hex digits behind -iv make one block.
    return outputOf({"openssl", "enc", direction, "-aes-128-cbc", "-K", "5ebe2294ecd0e0f08eab7690d2a6ee69", "-iv",
                     std::string(32, '0')},
                    data);
}

/// Applies a Python expression to the bytes `b`.
std::string through(const std::string& expression, std::string_view bytes) {
    return outputOf(
        python("import base64, sys, zlib; b = sys.stdin.buffer.read(); sys.stdout.buffer.write(" + expression + ")"),
        bytes);
}

std::string decoded(const ClsXml& xml) {
    return through("base64.b64decode(b)", xml.get_Content());
}

std::string inflated(std::string_view bytes) {
    // A window size of -15 makes zlib expect bare deflate data, with neither a zlib header nor a
    // checksum.
    return through("zlib.decompress(b, -15)", bytes);
}

std::string deflated(std::string_view bytes) {
    // zlib wraps its deflate data in a 2-byte header and a 4-byte checksum. The slice takes both
    // off.
    return through("zlib.compress(b)[2:-4]", bytes);
}

std::string base64(std::string_view bytes) {
    return ContentCoding::encodeBase64NoCrlfAlloc(asBytes(bytes));
}

std::string xmlOf(const ClsXml& xml) {
    StringBuffer text;
    xml.GetXml(text);
    return std::string(text.view());
}

std::string logOf(const ClsXml& xml) {
    StringBuffer text;
    xml.GetTextLog(text);
    return std::string(text.view());
}

TEST(XmlPackedContent, EncryptsAsOpenSslDoes) {
    const std::string text = repeated("Grüße <&> ", 10);
    ClsXml xml;
    xml.put_Content(text.c_str());
    ASSERT_TRUE(xml.EncryptContentX(XString::fromUtf8("secret")));
    EXPECT_EQ(decoded(xml), openssl("-e", text));
    // The 120 bytes of text are padded to 128, which give 172 Base64 characters: two lines of 72
    // and one of 28, and the last ends with a line break too.
    EXPECT_THAT(xml.get_Content(), MatchesRegex("([^\r\n]{72}\r\n){2}[^\r\n]+\r\n"));
    EXPECT_FALSE(xml.get_Cdata());
    ASSERT_TRUE(xml.DecryptContentX(XString::fromUtf8("secret")));
    EXPECT_EQ(xml.get_Content(), text);

    // The ciphertext may follow a 24-byte header within the same Base64 text. Decryption has to
    // step over it, since just "framed" may come back.
    const std::string header = std::string("zandrel") + fromHex("00 01 00 01 00 06000000 80000000 00000000");
    xml.put_Content(base64(header + openssl("-e", "framed")).c_str());
    ASSERT_TRUE(xml.DecryptContent("secret"));
    EXPECT_STREQ(xml.get_Content(), "framed");
}

TEST(XmlPackedContent, BinaryContentIsDeflatedAndThenEncrypted) {
    // Random bytes hardly shrink and zeros do, so one input covers both. Empty input is taken
    // through the round trip alone.
    for (const std::string& bytes : {randomBytes(300) + std::string(300, '\0'), std::string()}) {
        for (const auto& [zip, encrypt] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            ClsXml xml;
            ASSERT_TRUE(xml.SetBinaryContent(DataBuffer(bytes), zip, encrypt, "secret"));
            if (!bytes.empty()) {
                // Packing zips first and encrypts second, so the peers undo it in the opposite
                // order.
                const std::string plain = encrypt ? openssl("-d", decoded(xml)) : decoded(xml);
                EXPECT_EQ(zip ? inflated(plain) : plain, bytes);
            }
            DataBuffer back;
            ASSERT_TRUE(xml.GetBinaryContent(back, zip, encrypt, "secret"));
            EXPECT_EQ(back.text(), bytes);
        }
    }
}

TEST(XmlPackedContent, BinaryContentTravelsBetweenFiles) {
    const TempDirectory directory;
    const auto path = [&](const char* name) { return XString::fromUtf8(directory / name); };
    const XString password = XString::fromUtf8("secret");
    // The last check calls randomBytes(1000) again, so the test needs the same bytes for the same
    // size.
    directory.write("in", randomBytes(1000));
    ClsXml xml;
    ASSERT_TRUE(xml.SetBinaryContentFileX(path("in"), true, true, password));
    // Neither this failed load nor the failed save after it may disturb the content, since the
    // next save must still give the bytes of "in".
    EXPECT_FALSE(xml.SetBinaryContentFileX(path("missing"), true, true, password));
    EXPECT_FALSE(xml.SaveBinaryContent(kFullDisk, true, true, "secret"));
    ASSERT_TRUE(xml.SaveBinaryContentX(path("out"), true, true, password));
    // The wrong password has to be noticed before the existing file is changed, or the good copy
    // would be lost.
    EXPECT_FALSE(xml.SaveBinaryContent((directory / "out").c_str(), true, true, "wrong"));
    EXPECT_EQ(readFile(directory / "out"), randomBytes(1000));
}

TEST(XmlPackedContent, ZipsContentAndTrees) {
    ClsXml xml;
    // After the move `xml` stands for the element a, so the calls below pack that element and not
    // the root.
    ASSERT_TRUE(xml.LoadXml("<r><a id='1'>text<b x='y'>é</b><c><d/></c></a></r>") && xml.MoveToFirstChild());
    const std::string before = xmlOf(xml);
    ASSERT_TRUE(xml.ZipTree());
    // What gets deflated is the element's whole XML, its own tag included. The element stays in
    // the tree with its attributes, while its children live on in the packed content alone.
    EXPECT_EQ(inflated(decoded(xml)), before);
    EXPECT_TRUE(xml.get_NumChildren() == 0 && xml.get_Cdata() && xml.HasAttribute("id"));

    // Unzipping adds the restored children behind those already there. The order is earlier, b, c,
    // so index 1 is b.
    xml.NewChild2("earlier", "");
    ASSERT_TRUE(xml.UnzipTree());
    EXPECT_STREQ(xml.get_Content(), "text");
    ASSERT_EQ(xml.get_NumChildren(), 3);
    EXPECT_STREQ(xml.GetChildContentByIndex(1), "é");
    EXPECT_TRUE(xml.get_Cdata() && xml.LastChild()->HasChildWithTag("d"));

    // Clearing the flag first shows that ZipContent sets it itself.
    xml.put_Cdata(false);
    ASSERT_TRUE(xml.ZipContent());
    EXPECT_EQ(inflated(decoded(xml)), "text");
    EXPECT_TRUE(xml.get_Cdata());
    xml.put_Content(base64(deflated("from a peer")).c_str());
    ASSERT_TRUE(xml.UnzipContent());
    EXPECT_STREQ(xml.get_Content(), "from a peer");
}

TEST(XmlPackedContent, AFailureLeavesTheElementAsItWas) {
    using Operation = std::function<bool(ClsXml&)>;
    DataBuffer out(asBytes("untouched"));
    const Operation decrypt = [](ClsXml& xml) { return xml.DecryptContent("wrong"); };
    const Operation getUnzipped = [&](ClsXml& xml) { return xml.GetBinaryContent(out, true, false, ""); };
    const Operation getDecrypted = [&](ClsXml& xml) { return xml.GetBinaryContent(out, false, true, "secret"); };
    // The 27 bytes of text become 32 encrypted ones. The first 16 alone decrypt to text that ends
    // in the letter l, which is no valid padding, and one byte more makes 33, which is no multiple
    // of the block size.
    const std::string encrypted = openssl("-e", "more than one block of text");
    const std::string packed = deflated("no element in this text");
    // Without its last three bytes the deflate stream never reaches its end mark.
    const std::string cut = base64(packed.substr(0, packed.size() - 3));

    // Each row gives an operation, the content that it finds and a part of the log that it must
    // leave. A lone = passes as Base64 but holds no bytes, so it fails one step later than a lone
    // *. The messages are matched to the letter, and GetBinaryContent and UnzipContent word theirs
    // differently for the same content.
    const std::tuple<Operation, std::string, const char*> cases[] = {
        {decrypt, "not * base64", "Failed to decrypt data, Base64 data is invalid"},
        {decrypt, base64(encrypted), "the password is wrong"},
        {getDecrypted, base64(encrypted.substr(0, 16)), "the data is damaged"},
        {getDecrypted, base64(encrypted + "x"), "the data is damaged"},
        {getUnzipped, "*", "Failed to decode base64 data"},
        {getUnzipped, "=", "Failed append compressed data"},
        {getUnzipped, base64("was never zipped"), "Failed to unzip data"},
        {&ClsXml::UnzipContent, "=", "Failed to append compressed data"},
        {&ClsXml::UnzipContent, cut, "Failed to unzip data"},
        {&ClsXml::UnzipTree, cut, "Failed to unzip compressed data"},
        {&ClsXml::UnzipTree, base64(packed), "Failed to parse unzipped XML"},
        {[](ClsXml& xml) { return xml.SignContent("me"); }, "text", "not supported"},
        {[](ClsXml& xml) { return xml.VerifyContent("me"); }, "text", "not supported"},
    };
    for (const auto& [operation, content, error] : cases) {
        ClsXml xml;
        xml.put_Content(content.c_str());
        EXPECT_FALSE(operation(xml)) << error;
        EXPECT_THAT(logOf(xml), HasSubstr(error));
        EXPECT_EQ(xml.get_Content(), content);
    }
    EXPECT_EQ(out.text(), "untouched");
}

TEST(XmlPackedContent, WithoutContentNothingHappens) {
    ClsXml xml;
    // A refused call comes first, so the log compared below is that of a failure. The calls on
    // empty content must succeed without starting a log of their own.
    ASSERT_FALSE(xml.SignContent(""));
    const std::string before = xmlOf(xml) + logOf(xml);
    DataBuffer out(asBytes("untouched"));
    EXPECT_TRUE(xml.EncryptContent("a") && xml.DecryptContent("a") && xml.GetBinaryContent(out, true, true, "a") &&
                xml.ZipContent() && xml.UnzipContent() && xml.UnzipTree());
    EXPECT_EQ(xmlOf(xml) + logOf(xml), before);
    EXPECT_EQ(out.text(), "untouched");
}

} // namespace
