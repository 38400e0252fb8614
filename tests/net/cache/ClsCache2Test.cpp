#include "net/cache/ClsCache2.h"

#include "support/FakeClock.h"
#include "support/FileSizeLimit.h"
#include "support/LineLog.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

/// The digest of "abc", from RFC 1321.
const std::string kAbcFile = "900150983CD24FB0D6963F7D28E17F72.dat";

constexpr SYSTEMTIME kNoon{.year = 2006, .month = 3, .dayOfWeek = 6, .day = 4, .hour = 12};
constexpr std::int64_t kNoonUtc = 1141473600;

XString x(std::string_view utf8) {
    return XString::fromUtf8(utf8);
}

class ClsCache2Test : public testing::Test {
protected:
    ClsCache2Test() {
        XString root = x(m_root.path());
        m_cache.AddRoot(root);
    }

    bool save(std::string_view key, const SYSTEMTIME& expiration = {}, std::string_view data = "data") {
        return m_cache.saveToCacheLog(x(key), expiration, x("tag"), DataBuffer(data), m_log);
    }

    std::string fetch(std::string_view key) {
        DataBuffer data;
        return m_cache.FetchFromCache(x(key), data) ? std::string(data.text()) : "(none)";
    }

    std::string story() const {
        StringBuffer text;
        m_cache.GetTextLog(text);
        return text.detachBuffer();
    }

    test::TempDirectory m_root;
    test::LineLog m_log;
    ClsCache2 m_cache;
};

TEST_F(ClsCache2Test, NamesFilesByRootLevelAndDigest) {
    m_cache.clearRoots();
    EXPECT_EQ(fetch("abc"), "(none)");
    EXPECT_THAT(story(), HasSubstr("No cache roots have been set.  Need to call AddRoot at least once."));
    EXPECT_FALSE(m_cache.deleteQuiet(StringBuffer("abc")));
    EXPECT_STREQ(m_cache.getLastErrorText(), "No roots");

    XString roots[] = {x("c:/cache"), x("C:\\CACHE\\"), x("odd")};
    for (XString& root : roots)
        m_cache.AddRoot(root);
    EXPECT_EQ(roots[0].utf8View(), "c:\\cache\\");
    EXPECT_EQ(m_cache.get_NumRoots(), 2);

    XString path;
    for (const auto& [level, directories] : {std::pair{-3, ""}, {1, "1\\"}, {7, "1\\80\\"}}) {
        m_cache.put_Level(level);
        ASSERT_TRUE(m_cache.GetFilename(x("abc"), path));
        EXPECT_EQ(path.utf8View(), "c:\\cache\\" + (directories + kAbcFile));
    }
    ASSERT_TRUE(m_cache.GetFilename(x("message digest"), path));
    EXPECT_TRUE(path.beginsWithUtf8("odd\\107\\105\\F96B"));
}

TEST_F(ClsCache2Test, WritesTheHeaderAsPythonPacksIt) {
    const auto packed = [](const char* etagEnd) {
        return test::outputOf(test::python(R"(
import datetime as d, struct, sys
days = (d.datetime(2006, 3, 4, 12) - d.datetime(1899, 12, 30)) / d.timedelta(1)
etag = b'tag' + bytes(int(sys.argv[1]))
sys.stdout.buffer.write(struct.pack('<IHHHdH', 20 + len(etag), 1, 0x9AFE, 0, days, 3) + etag + b'data'))",
                                           {etagEnd}));
    };
    ASSERT_TRUE(save("abc", kNoon));
    EXPECT_EQ(test::readFile(m_root / kAbcFile), packed("0"));
    ASSERT_TRUE(m_cache.SaveToCache(x("abc"), kNoon, x("tag"), DataBuffer("data")));
    EXPECT_EQ(test::readFile(m_root / kAbcFile), packed("1"));
    EXPECT_EQ(test::permissionsOf(m_root / kAbcFile), 0600U);

    XString text;
    SYSTEMTIME time;
    EXPECT_TRUE(m_cache.GetEtag(x("abc"), text) && text.equalsUtf8("tag"));
    EXPECT_TRUE(m_cache.GetExpiration(x("abc"), time) && time == kNoon);
    EXPECT_EQ(fetch("abc"), "data");
    EXPECT_TRUE(m_cache.get_LastEtagFetched(text) && text.equalsUtf8("tag"));
    EXPECT_TRUE(m_cache.get_LastKeyFetched(text) && text.equalsUtf8("abc"));
}

TEST_F(ClsCache2Test, ExpiresByTheLocalTime) {
    test::FakeClock clock(kNoonUtc - 3601, -60);
    ASSERT_TRUE(save("abc", kNoon, ""));
    EXPECT_EQ(fetch("abc"), "");
    EXPECT_FALSE(m_cache.isLastFetchExpired());
    clock.sleep(1000);
    EXPECT_TRUE(m_cache.isLastFetchExpired());

    ASSERT_TRUE(m_cache.UpdateExpiration(x("abc"), {}));
    EXPECT_EQ(fetch("abc"), "");
    EXPECT_FALSE(m_cache.isLastFetchExpired());
    SYSTEMTIME time = kNoon;
    EXPECT_TRUE(m_cache.get_LastExpirationFetched(time) && time == SYSTEMTIME());

    EXPECT_FALSE(m_cache.UpdateExpiration(x("missing"), kNoon));
    EXPECT_THAT(story(), HasSubstr("Failed to open file"));
}

TEST_F(ClsCache2Test, RefusesDamagedFilesAndForgetsTheFetchBefore) {
    ASSERT_TRUE(save("abc") && save("good"));
    const std::string whole = test::readFile(m_root / kAbcFile);
    const std::tuple<std::size_t, char, const char*> damages[] = {
        {0, 100, "Failed to load cache file"}, // a header longer than the file
        {0, 19, "Not a valid cache file."},    // one shorter than its fields
        {6, 0, "Not a valid cache file."},     // no mark
        {18, 4, "Not a valid cache file."},    // an ETag longer than the header
    };
    for (const auto& [position, byte, message] : damages) {
        m_root.write(kAbcFile, std::string(whole).replace(position, 1, 1, byte));
        EXPECT_EQ(fetch("good"), "data");
        EXPECT_EQ(fetch("abc"), "(none)") << position;
        EXPECT_THAT(story(), HasSubstr(message));
        XString text;
        EXPECT_FALSE(m_cache.get_LastKeyFetched(text) || m_cache.GetEtag(x("abc"), text)) << position;
    }
}

TEST_F(ClsCache2Test, LeavesNoFileThatCannotBeReadBackWhole) {
    EXPECT_FALSE(m_cache.SaveToCacheNoExpire(x("abc"), x(std::string(8000, 'e')), {}));
    ASSERT_TRUE(save("kept", {}, "old"));
    {
        const test::FileSizeLimit limit(1000);
        EXPECT_FALSE(save("abc", {}, std::string(2000, 'x')));
        EXPECT_FALSE(save("kept", {}, std::string(2000, 'x')));
    }
    EXPECT_FALSE(m_cache.IsCached(x("abc")));
    EXPECT_EQ(fetch("kept"), "old");
}

TEST_F(ClsCache2Test, NamesByTheWholeKeyAndLogsNoPassword) {
    ASSERT_TRUE(save("http://me:secret@host/") && save("/日"));
    EXPECT_THAT(m_log.take(), Contains("ResourceName=http://me@host/"));
    EXPECT_EQ(fetch("http://me:guess@host/"), "(none)");
    EXPECT_EQ(fetch("/本"), "(none)");

    // The two forms of a key meet, even in bytes that the ANSI code page does not define.
    const char* narrowKey = "/\xE9\x81";
    ASSERT_TRUE(m_cache.SaveTextToCache(XString::fromAnsi(narrowKey), StringBuffer("text")));
    StringBuffer text("more ");
    EXPECT_TRUE(m_cache.isCached(narrowKey) && m_cache.fetchText(narrowKey, text) && text.equals("more text"));
}

TEST_F(ClsCache2Test, DeletesOneKey) {
    ASSERT_TRUE(save("abc"));
    EXPECT_TRUE(m_cache.DeleteFromCache(x("abc")));
    EXPECT_TRUE(m_cache.DeleteFromCache(x("abc")));
    EXPECT_FALSE(m_cache.deleteQuiet(StringBuffer("abc")));
    EXPECT_THAT(m_cache.getLastErrorText(), HasSubstr(kAbcFile + ") No such file or directory"));

    m_root.write(kAbcFile + "/inside", "");
    EXPECT_FALSE(m_cache.DeleteFromCache(x("abc")));
    EXPECT_THAT(story(), HasSubstr("Failed to delete file"));
}

TEST_F(ClsCache2Test, PurgesOnlyItsOwnFilesOfThePresentLevel) {
    const test::FakeClock clock(kNoonUtc);
    ASSERT_TRUE(save("level 0", kNoon));
    m_cache.put_Level(2);
    ASSERT_TRUE(save("abc", kNoon) && save("never") && save("later", {.year = 2007, .month = 1, .day = 1}));
    const std::string expired = test::readFile(m_root / ("1/80/" + kAbcFile));
    m_root.write("1/80/notes.dat", expired);
    m_root.write("1/80/" + kAbcFile + ".bak", expired);

    int count = -1;
    m_cache.DeleteAllExpired(count);
    EXPECT_EQ(count, 1);
    m_cache.DeleteOlder(kNoon, count);
    EXPECT_EQ(count, 0);
    m_cache.DeleteOlder({.year = 3000, .month = 1, .day = 1}, count);
    EXPECT_EQ(count, 2);
    EXPECT_THAT(test::namesIn(m_root / "1/80"), ElementsAre(kAbcFile + ".bak", "notes.dat"));

    m_cache.put_Level(0);
    m_cache.DeleteAll(count);
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace Zandrel
