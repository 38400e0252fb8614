/*
 * Compares MD5 and HMAC-MD5 results with published test vectors and with Python's hashlib. The
 * one-shot digest calls and the init, update, final sequence are tested separately. A further test
 * looks at the raw bytes of the context after the final step, because a digest may be taken of a
 * password.
 */
#include "base/DataBuffer.h"
#include "base/DigestMD5.h"
#include "base/HmacMD5.h"
#include "base/StringBuffer.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <bit>

namespace Zandrel {
namespace {

using test::toHex;

TEST(Md5, GivesTheDigestsOfRfc1321) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {test::repeated("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(toHex(DigestMD5::digestData(DataBuffer(text))), expected);
        EXPECT_EQ(toHex(DigestMD5::digestString(StringBuffer(text))), expected);
    }
}

TEST(Md5, AgreesWithPythonAtEveryLengthHoweverItIsFed) {
    const std::string data = test::randomBytes(300);
    std::string ours;
    MD5Context context;
    // Sizes 0 to 299 cross the padding limits: 55 bytes still fit one 64-byte block with the end
    // mark and the length, while 56 need a second.
    for (std::size_t size = 0; size < data.size(); ++size) {
        const ByteView message = asBytes(data).first(size);
        // The same context serves all sizes, so initialising it must wipe out the previous round.
        HmacMD5::md5Init(context);
        // The message arrives in unequal parts, such as 59 and 240 bytes for size 299, with an
        // empty update between them that must change nothing.
        HmacMD5::md5Update(context, message.first(size / 5));
        HmacMD5::md5Update(context, {});
        HmacMD5::md5Update(context, message.subspan(size / 5));
        ours += toHex(HmacMD5::md5Final(context)) + '\n';
    }

    const test::Command peer = test::python(R"(
import hashlib, sys
data = sys.stdin.buffer.read()
for size in range(len(data)):
    print(hashlib.md5(data[:size]).hexdigest())
)");
    EXPECT_EQ(ours, test::outputOf(peer, data));
}

TEST(Md5, LeavesNothingOfTheMessageInTheContext) {
    MD5Context context;
    HmacMD5::md5Update(context, asBytes("a password"));
    HmacMD5::md5Final(context);
    using Bytes = std::array<std::uint8_t, sizeof context>;
    // Comparing the whole object as bytes also covers the buffered input and the counters.
    // std::bit_cast compiles only while the context is trivially copyable.
    EXPECT_EQ(std::bit_cast<Bytes>(context), Bytes{});
}

TEST(HmacMd5, AppendsTheCodesOfRfc2202) {
    // At 80 bytes this key exceeds MD5's 64-byte block, so HMAC has to hash it first.
    const std::string longKey(80, '\xAA');
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {std::string(16, '\x0B'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xAA'), std::string(50, '\xDD'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {test::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xCD'),
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0C'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First", "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {longKey, "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const auto& [key, text, expected] : cases) {
        // The 0xFF must survive in front of the code, which is appended as raw bytes. One expected
        // code contains a zero byte, so the output may not be cut at a NUL.
        StringBuffer out("\xFF");
        HmacMD5::hmacMd5Sb(StringBuffer(key), StringBuffer(text), out);
        EXPECT_EQ(toHex(out.view()), "ff" + expected);
    }
}

} // namespace
} // namespace Zandrel
