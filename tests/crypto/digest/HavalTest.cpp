/*
 * Compares Haval digests with those of PHP for five output sizes, and covers length rounding, file
 * errors and printing. To test many message lengths with one expected value, the digests of 300
 * messages are fed into a second, running Haval state whose own digest is compared.
 */
#include "crypto/digest/Haval.h"

#include "base/DataBuffer.h"
#include "support/Files.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

// The expected digests come from PHP: hash("haval128,3", ...) and its like.

namespace Zandrel::test {
namespace {

Haval havalOf(int bits) {
    Haval haval;
    haval.setOutputBits(bits);
    return haval;
}

/// One digest over the digests of the messages {}, {0}, {0, 1} and so on, up to 299 bytes.
std::string digestOfAllLengths(const Haval& haval) {
    HavalState all;
    Haval::start(all);
    DataBuffer message;
    DataBuffer digest;
    for (int length = 0; length < 300; ++length) {
        haval.digestBuffer(message.view(), digest);
        Haval::update(all, digest.view());
        // Appending after the digest makes the message of length n hold the bytes 0 to n - 1. The
        // cast wraps at 256, so byte 256 is 0 again.
        message.appendChar(static_cast<std::uint8_t>(length));
    }
    haval.finish(all, digest);
    // Finishing also puts the state's words back to those of a newly made state, so nothing of the
    // message stays in them.
    EXPECT_EQ(all.words, HavalState().words);
    return toHex(digest.view());
}

TEST(Haval, AgreesWithPhpForEveryOutputAndMessageLength) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {128, "c68f39913f901f3ddf44c707357a7d70", "d07836f90bb27e86142b129e4783fd49"},
        {160, "d353c3ae22a25401d257643836d7231a9a95f953", "f8418fe113d9595abc19c7d85bf999ee6dc69358"},
        {192, "e9c48d7903eaf2a91c5b350151efcb175c0fc82de2289a4e", "8a100ff4f0656075e4382d95fbaae97fafeefaa7aa9e8d89"},
        {224, "c5aae9d47bffcaaf84a8c6e7ccacd60a0dd1932be7b1a192b9214b6d",
         "27fe4e3e1525b5f3c734d9752a4da9499cf0dd46c39273df4e51ddad"},
        {256, "4f6938531f0bc8991f62da7bbd6f7de3fad44562b8c6f4ebf146d5b4e46f7c17",
         "9ec39538a181923cffbf404cd54ee534dcf8de539417df54ece735f19557fd8d"},
    };
    for (const auto& [bits, ofNothing, ofAllLengths] : cases) {
        // The old content must be replaced and not appended to, or the digest would begin with the
        // bytes of "stale".
        DataBuffer digest(asBytes("stale"));
        havalOf(bits).digestBuffer({}, digest);
        EXPECT_EQ(toHex(digest.view()), ofNothing);
        EXPECT_EQ(digestOfAllLengths(havalOf(bits)), ofAllLengths);
    }
}

TEST(Haval, RoundsTheOutputLengthDown) {
    // The supported sizes are 128, 160, 192, 224 and 256 bits. 159 falls to 128 bits, which is 16
    // bytes, and 255 to 224, which is 28. Values below the range, even negative ones, give 16
    // bytes, and values above it give 32.
    const std::pair<int, std::size_t> cases[] = {{-1, 16}, {100, 16}, {159, 16}, {200, 24}, {255, 28}, {9999, 32}};
    for (const auto& [bits, size] : cases) {
        DataBuffer digest;
        havalOf(bits).digestString("", digest);
        EXPECT_EQ(digest.getSize(), size) << bits;
    }
}

TEST(Haval, DigestsAFileUnlessItCannotBeRead) {
    const TempDirectory directory;
    const Haval haval;
    DataBuffer digest;
    // The result is an error code and not a success flag: 0 means that the file was digested.
    EXPECT_EQ(haval.digestFile(directory.write("file", repeated("abc", 1000)).c_str(), digest), 0);

    EXPECT_EQ(haval.digestFile((directory / "missing").c_str(), digest), 1);
    EXPECT_EQ(haval.digestFile("/proc/self/mem", digest), 1); // opens, but cannot be read at its start
    // A null text is no error and still yields a full digest, 32 bytes with the default settings.
    haval.digestString(nullptr, digest);
    EXPECT_EQ(toHex(digest.view()), "9b195a99f72c85b5bc0633a53bc5b615b8adc194e2418b9b32350addbca66455");
}

TEST(Haval, PrintsADigestInUpperCase) {
    const Haval haval = havalOf(160);
    DataBuffer digest;
    haval.digestString("a", digest);

    testing::internal::CaptureStdout();
    const int size = haval.printDigest(digest.view());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "4DA08F514A7275DBC4CECE4A347385983983A830");
    // The result counts digest bytes, 20, and not the 40 characters printed; no line end is
    // written.
    EXPECT_EQ(size, 20);
}

} // namespace
} // namespace Zandrel::test
