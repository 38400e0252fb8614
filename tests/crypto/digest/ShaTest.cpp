/*
 * Tests the SHA family at three levels: the one-call classes, the block compression functions and
 * ShaContext with its shorthands. A table of algorithms with their digests of "abc" drives the
 * context tests, and a Python script supplies the expected values for every length below 400
 * bytes.
 */
#include "base/DataBuffer.h"
#include "crypto/digest/ShaContext.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

// These 56 bytes fill less than one 64-byte block, but the padding byte and the eight-byte length
// bring them to 65, which forces a second block.
constexpr std::string_view kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

struct Member {
    ShaAlgorithm algorithm;
    const char* name;
    std::string_view digestOfAbc;
};

// The examples of FIPS 180.
constexpr Member kFamily[] = {
    {ShaAlgorithm::Sha1, "sha1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {ShaAlgorithm::Sha256, "sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {ShaAlgorithm::Sha384, "sha384",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {ShaAlgorithm::Sha512, "sha512",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
};

/// The hexadecimal digits of what `final` writes.
std::string finalOf(ShaContext& context, const Member& member) {
    // The digest size comes from the expected text: 96 digits for SHA-384 make 48 bytes. `final`
    // gets a bare pointer, so this vector must be large enough, and its zeros remain visible if
    // nothing is written.
    std::vector<std::uint8_t> digest(member.digestOfAbc.size() / 2);
    context.final(digest.data());
    return toHex(digest);
}

TEST(Sha, GivesTheDigestsOfFips180) {
    EXPECT_EQ(toHex(Sha1::of(asBytes(kTwoBlocks))), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(toHex(Sha256::of(asBytes(kTwoBlocks))),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");

    // A million bytes are exactly 15625 blocks of 64, so for SHA-1 and SHA-256 the padding takes a
    // block of its own; for SHA-512 with its 128-byte blocks the last one is half full.
    const std::string million(1'000'000, 'a');
    EXPECT_EQ(toHex(Sha1::of(asBytes(million))), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(toHex(Sha256::of(asBytes(million))), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(toHex(Sha512::of(asBytes(million))), "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
                                                   "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b");
}

TEST(Sha, ThePortableFormsAgreeWithTheFastest) {
    const std::string data = randomBytes(1 + 50 * Sha1::kBlockSize);
    // Skipping the first byte starts the blocks at an odd offset within the string, so neither
    // form may rely on aligned input. The length stays a whole number of blocks, 50 of 64 bytes.
    const auto compare = [blocks = asBytes(data).subspan(1)](auto portable) {
        // Both forms work on their state in place, so each needs its own copy of the same start
        // values.
        auto fastest = portable;
        shaCompression::compressPortable(portable, blocks);
        shaCompression::compress(fastest, blocks);
        EXPECT_EQ(portable, fastest);
    };
    compare(shaConstants::kSha1Start);
    compare(shaConstants::kSha256Start);
}

TEST(ShaContext, AgreesWithPythonAtEveryLengthAndInPiecesOfAnySize) {
    constexpr std::size_t kPieceSizes[] = {1, 63, 64, 65, 127, 1000};
    const std::string data = randomBytes(400);
    const char* digestsOfPrefixes = "import hashlib, sys\n"
                                    "data = sys.stdin.buffer.read()\n"
                                    "for n in range(len(data)): print(hashlib.new(sys.argv[1], data[:n]).hexdigest())";
    for (const Member& member : kFamily) {
        // The context is not reset between lengths, so `final` must leave it ready for a new
        // message.
        ShaContext context(member.algorithm);
        std::string digests;
        for (std::size_t length = 0; length < data.size(); ++length) {
            // The piece size changes with the length. For 130 bytes, 130 % 6 is 4, which picks 127
            // and gives pieces of 127 and 3 bytes.
            const std::size_t pieceSize = kPieceSizes[length % std::size(kPieceSizes)];
            for (std::size_t at = 0; at < length; at += pieceSize)
                context.update(asBytes(data).subspan(at, std::min(pieceSize, length - at)));
            // The line end matches what Python's print adds, so all 400 digests are compared as
            // one text.
            digests += finalOf(context, member) + '\n';
        }
        EXPECT_EQ(digests, outputOf(python(digestsOfPrefixes, {member.name}), data)) << member.name;
    }
}

TEST(ShaContext, ResetForgetsTheMessage) {
    for (const Member& member : kFamily) {
        ShaContext context(member.algorithm);
        // 200 bytes are more than one block for every algorithm and not a multiple of any block
        // size, so reset has to clear both the hash state and a partly filled block.
        context.update(asBytes(randomBytes(200)));
        context.reset();
        context.update(asBytes("abc"));
        EXPECT_EQ(finalOf(context, member), member.digestOfAbc);
    }
}

TEST(ShaContext, DoesNothingForAnUnknownAlgorithm) {
    ShaContext context(ShaAlgorithm::Sha1);
    // Replaces the valid algorithm given to the constructor. After that reset, update and final
    // must do nothing, and the 20 zero bytes prepared by finalOf come back as 40 zeros.
    context.init(static_cast<ShaAlgorithm>(4));
    context.reset();
    context.update(asBytes("abc"));
    EXPECT_EQ(finalOf(context, kFamily[0]), std::string(40, '0'));
}

TEST(ShaContext, TheShorthandsChooseTheirAlgorithmAndAppend) {
    // All three rows share the function pointer types of the SHA-256 pair, so the shorthands for
    // the other sizes must keep the same signatures.
    const std::tuple<const Member&, decltype(&zsha_newSha256), decltype(&zsha_sha256)> cases[] = {
        {kFamily[1], zsha_newSha256, zsha_sha256},
        {kFamily[2], zsha_newSha384, zsha_sha384},
        {kFamily[3], zsha_newSha512, zsha_sha512},
    };
    for (const auto& [member, create, appendDigest] : cases) {
        const auto context = create();
        context->update(asBytes("abc"));
        EXPECT_EQ(finalOf(*context, member), member.digestOfAbc);

        DataBuffer buffer(asBytes("abc"));
        // The buffer is both message and target: the digest covers only the original "abc" and is
        // then added behind it.
        appendDigest(buffer, buffer);
        EXPECT_EQ(toHex(buffer.view()), toHex("abc").append(member.digestOfAbc));
    }
}

} // namespace
} // namespace Zandrel::test
