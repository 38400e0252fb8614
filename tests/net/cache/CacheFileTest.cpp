#include "net/cache/CacheFile.h"

#include "base/LogBase.h"
#include "base/Output.h"
#include "foundation/MemoryData.h"
#include "platform/Endian.h"
#include "support/FakeClock.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The layout, as Python's struct, zlib and bz2 write it.
constexpr const char* kPythonWriter = R"(
import bz2, struct, sys, zlib
def wrap(data):
    return b'\xe1\xa7\x94\xb3' + struct.pack('<I', len(data)) + bz2.compress(data)
slots, records = b'', b''
for key in map(str.encode, sys.argv[1:]):
    head, body = wrap(b'head\0'), wrap(b'body of ' + key)
    slots += struct.pack('<II', 88 + len(records), zlib.crc32(key))
    records += struct.pack('<II12BIII', zlib.crc32(b'Nothing'), zlib.crc32(b'body of ' + key), 0, 2, 0, 0,
                           6, 3, 4, 5, 6, 3, 4, 5, len(key) + 1, len(head), len(body)) + key + b'\0' + head + body
sys.stdout.buffer.write(struct.pack('<II', 10, len(sys.argv) - 1) + slots.ljust(80, b'\0') + records)
)";

constexpr const char* kPythonReader = R"(
import bz2, struct, sys, zlib
data = sys.stdin.buffer.read()
capacity, count = struct.unpack_from('<II', data)
assert capacity == 10 and not any(data[8 + 8 * count:88])
end = 88
for at, key_crc in struct.iter_unpack('<II', data[8:8 + 8 * count]):
    tag_crc, body_crc, *small, k, h, b = struct.unpack_from('<II12BIII', data, at)
    assert at == end
    end = at + 32 + k + h + b
    key, head, body = data[at + 32:][:k], data[at + 32 + k:][:h], data[end - b:end]
    body = bz2.decompress(body[8:]) if small[1] & 2 else body
    assert (key_crc, tag_crc, body_crc) == (zlib.crc32(key[:-1]), zlib.crc32(b'Nothing'), zlib.crc32(body))
    print(*small, key, bz2.decompress(head[8:]), body)
assert end == len(data)
)";

class CacheFileTest : public testing::Test {
protected:
    bool save(const std::string& key, std::string_view body = "body", bool negative = false) const {
        return CacheFile::saveEntry(m_path.c_str(), key.c_str(), "head", DataBuffer(body), negative, 7, 3, 9,
                                    "Nothing");
    }

    std::string fetch(const std::string& key) const {
        bool negative = false;
        CacheEntrySummary summary;
        const auto entry = CacheFile::fetchEntry(m_path.c_str(), key.c_str(), negative, summary);
        if (entry)
            return std::string(entry->getBodyBuffer().text());
        return negative ? "(negative)" : "(none)";
    }

    std::string content() const { return test::readFile(m_path); }
    void setContent(std::string_view bytes) const { m_directory.write("1/2/3.caf", bytes); }

    test::TempDirectory m_directory;
    std::string m_path = m_directory / "1/2/3.caf";
};

TEST_F(CacheFileTest, WritesWhatAnotherProgramReads) {
    const test::FakeClock clock(1141448767, -120); // 2006-03-04 05:06:07 UTC
    ASSERT_TRUE(save("/a", "text"));
    ASSERT_TRUE(save("/b.GIF?x", "image"));
    ASSERT_TRUE(save("/c", "", true));

    EXPECT_EQ(test::outputOf(test::python(kPythonReader), content()),
              "0 3 7 9 6 3 4 5 6 3 4 5 b'/a\\x00' b'head\\x00' b'text'\n"
              "0 1 7 9 6 3 4 5 6 3 4 5 b'/b.GIF?x\\x00' b'head\\x00' b'image'\n"
              "1 3 7 9 6 3 4 5 0 0 0 0 b'/c\\x00' b'head\\x00' b''\n");
    EXPECT_EQ(test::permissionsOf(m_path), 0600U);
    EXPECT_EQ(fetch("/c"), "(negative)");
}

TEST_F(CacheFileTest, ReadsWhatAnotherProgramWrote) {
    setContent(test::outputOf(test::python(kPythonWriter, {"/a", "http://me:secret@host/"})));

    bool negative = true;
    CacheEntrySummary summary;
    const auto entry = CacheFile::fetchEntry(m_path.c_str(), "/a", negative, summary);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(negative);
    EXPECT_STREQ(entry->getKey(), "/a");
    EXPECT_STREQ(entry->getHeader(), "head");
    EXPECT_EQ(entry->getBodyBuffer().text(), "body of /a");
    EXPECT_EQ(summary.storedTime, (CacheTime{6, 3, 4, 5}));
    EXPECT_EQ(summary.tagCrc, CacheEntry::crcOf("Nothing"));
    EXPECT_EQ(fetch("http://me:secret@host/"), "body of http://me:secret@host/");
    EXPECT_EQ(fetch("/b"), "(none)");
}

TEST_F(CacheFileTest, FindsTheFirstEntryOfAKeyUntilTheFileIsReplacedOrFull) {
    ASSERT_TRUE(save("key", "first") && save("key", "second") && save("other"));
    EXPECT_EQ(fetch("key"), "first");

    ASSERT_TRUE(CacheFile::saveAsOnlyEntry(m_path.c_str(), "key", "", DataBuffer("third"), false, 0, 0, 0, ""));
    EXPECT_EQ(fetch("other"), "(none)");
    for (int i = 2; i <= 10; ++i)
        ASSERT_TRUE(save(std::to_string(i)));
    EXPECT_EQ(fetch("key"), "third");
    EXPECT_EQ(fetch("10"), "body");

    ASSERT_TRUE(save("eleventh"));
    EXPECT_EQ(fetch("eleventh"), "body");
    LogNull log;
    MemoryData data;
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;
    std::vector<CacheFileDir::Slot> slots;
    ASSERT_TRUE(data.openFile(m_path.c_str(), log) && CacheFile::readDirectory(data, capacity, count, slots));
    EXPECT_EQ(capacity, 10U);
    EXPECT_THAT(slots, testing::ElementsAre(CacheFileDir::Slot{88, CacheEntry::crcOf("eleventh")}));
}

TEST_F(CacheFileTest, TellsApartKeysWithOneCrc) {
    ASSERT_EQ(CacheEntry::crcOf("plumless"), CacheEntry::crcOf("buckeroo"));
    ASSERT_TRUE(save("plumless", "one"));
    EXPECT_EQ(fetch("buckeroo"), "(none)");
    ASSERT_TRUE(save("buckeroo", "two"));
    EXPECT_EQ(fetch("buckeroo"), "two");
}

TEST_F(CacheFileTest, KeepsThePasswordOutOfTheFileButStillAsksForIt) {
    ASSERT_TRUE(save("http://me:secret@host/"));
    EXPECT_THAT(content(), Not(HasSubstr("secret")));
    EXPECT_EQ(fetch("http://me:secret@host/"), "body");
    EXPECT_EQ(fetch("http://me:guess@host/"), "(none)");
}

TEST_F(CacheFileTest, ReadsTheShortestRecords) {
    ASSERT_TRUE(save("empty", "") && save(".pdf", "x"));
    EXPECT_EQ(fetch("empty"), "");
    EXPECT_EQ(fetch(".pdf"), "x");

    MemoryData data;
    data.setData(DataBuffer(std::string(32, '\0')));
    EXPECT_TRUE(CacheEntry().loadFrom(data, 0));
}

TEST_F(CacheFileTest, TrustsNoNumberThatPointsBeyondTheFile) {
    ASSERT_TRUE(save("key"));
    const std::string whole = content();
    // The capacity, the count, the record's offset and the sizes of its three parts.
    for (const std::size_t position : {0U, 4U, 8U, 108U, 112U, 116U}) {
        std::string damaged = whole;
        storeLittle<std::uint32_t>(&damaged[position], 0xFFFFFFF0);
        setContent(damaged);
        EXPECT_EQ(fetch("key"), "(none)") << position;
        EXPECT_EQ(save("other"), position > 4) << position;
    }
    setContent(whole.substr(0, whole.size() - 1));
    EXPECT_EQ(fetch("key"), "(none)");
}

TEST_F(CacheFileTest, ReportsFailedWrites) {
    Output acceptsNothing;
    EXPECT_FALSE(CacheEntry().writeTo(acceptsNothing));
    EXPECT_FALSE(CacheFile::writeEntry(test::kFullDisk, CacheEntry()));
    EXPECT_FALSE(CacheFile::writeEntry((m_directory.write("file", "") + "/below").c_str(), CacheEntry()));
}

TEST_F(CacheFileTest, ARecordThatDoesNotFitOnTheDiskStaysOutOfSight) {
    ASSERT_TRUE(save("key"));
    {
        const test::FileSizeLimit limit(1000);
        EXPECT_FALSE(save("big.gif", std::string(2000, 'x')));
    }
    ASSERT_TRUE(save("next.gif", std::string(2000, 'y')));
    EXPECT_EQ(fetch("key"), "body");
    EXPECT_EQ(fetch("big.gif"), "(none)");
}

} // namespace
} // namespace Zandrel
