#include "crypto/ClsAesInterop.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel::test {
namespace {

TEST(AesInteropDigests, ReplaceOrFollowWhatTheOutputHeld) {
    // The starts of the digests of "abc" in FIPS 180, RFC 1319 and RFC 1321; "ff" is the old content.
    const std::pair<decltype(&ClsAesInterop::Md5), const char*> cases[] = {
        {&ClsAesInterop::Sha1, "a9993e364706816a"},     {&ClsAesInterop::Md2, "da853b0d3f88d99b"},
        {&ClsAesInterop::Md5, "900150983cd24fb0"},      {&ClsAesInterop::Sha256, "ffba7816bf8f01cfea"},
        {&ClsAesInterop::Sha384, "ffcb00753f45a35e8b"}, {&ClsAesInterop::Sha512, "ffddaf35a193617aba"},
    };
    for (const auto& [digest, expected] : cases) {
        DataBuffer out("\xFF");
        (ClsAesInterop().*digest)(DataBuffer("abc"), out);
        EXPECT_THAT(toHex(out.view()), testing::StartsWith(expected));
    }
}

// The expected digests come from PHP.
TEST(AesInteropDigests, HavalRoundsDownAndTakesTheEmptyMessage) {
    DataBuffer out;
    ClsAesInterop().HavalHash(DataBuffer("abc"), 200, out);
    EXPECT_EQ(toHex(out.view()), "a7b14c9ef3092319b0e75e3b20b957d180bf20745629e8de");
    ClsAesInterop().HavalHash({}, 100, out);
    EXPECT_EQ(toHex(out.view()), "c68f39913f901f3ddf44c707357a7d70");
}

} // namespace
} // namespace Zandrel::test
