/*
 * Runs the one-call hash functions through a table of function pointers, checking their digests,
 * their treatment of the output buffer and their refusal of empty input.
 */
#include "crypto/digest/Hashing.h"

#include "base/DataBuffer.h"
#include "support/LineLog.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel::test {
namespace {

TEST(Hashing, ReplacesTheOutputWithTheDigestsOfRfc1319AndFips180) {
    const std::tuple<decltype(&Hashing::md2), std::string, const char*> cases[] = {
        {Hashing::md2, "a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
        {Hashing::md2, "message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
        {Hashing::md2, "abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
        {Hashing::md2, repeated("1234567890", 8), "d5976f79d83d3a0dc9806c3c66f3efd8"},
        {Hashing::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (const auto& [hash, message, expected] : cases) {
        LineLog log;
        DataBuffer buffer(message);
        // Input and output are the same buffer, so the message has to be read to its end before
        // the digest replaces it.
        EXPECT_TRUE(hash(buffer, buffer, log));
        EXPECT_EQ(toHex(buffer.view()), expected) << message;
    }
}

TEST(Hashing, RefusesAnEmptyInput) {
    for (const auto hash : {Hashing::sha1, Hashing::md2}) {
        LineLog log;
        DataBuffer out(asBytes("kept"));
        // On refusal the function reports false, logs one line and leaves the output as it was.
        EXPECT_FALSE(hash(DataBuffer(), out, log));
        EXPECT_EQ(out.text(), "kept");
        EXPECT_THAT(log.take(), testing::ElementsAre("error: No data to hash"));
    }
}

} // namespace
} // namespace Zandrel::test
