/*
 * Pins down the map's key matching, its treatment of empty and null keys, and its enumeration
 * order. The order matters to callers, so one test recomputes it in Python from the hash and the
 * bucket count.
 */
#include "base/HashMap.h"

#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::ElementsAre;
using testing::Pointee;

TEST(HashMap, ReplacesFindsAndRemovesByExactKey) {
    HashMap<int> map(400);
    map.insertStr("Key", std::make_unique<int>(1));
    map.insertStr("key", std::make_unique<int>(2));
    map.insert(StringBuffer("key"), std::make_unique<int>(3));
    EXPECT_THAT(map.lookupStr("Key"), Pointee(1));

    // The failed lookup below must leave this pointer as the successful one set it.
    int* value = nullptr;
    const StringBuffer* storedKey = map.lookupWithKeyStr("key", &value);
    ASSERT_NE(storedKey, nullptr);
    EXPECT_EQ(map.lookupWithKeyStr("KEY", &value), nullptr);
    EXPECT_THAT(value, Pointee(3));

    // The argument is the map's own stored key, so the map must be done with it before the entry
    // is freed.
    EXPECT_THAT(map.removeAndTake(*storedKey), Pointee(3));
    EXPECT_EQ(map.removeAndTakeStr("key"), nullptr);
    map.removeStr("Key");
    EXPECT_FALSE(map.containsStr("Key"));
}

TEST(HashMap, TakesTheEmptyKeyButNotANullOne) {
    HashMap<StringBuffer> map(1);
    map.insertStringStr("", "b");
    map.insertStringStr(nullptr, "c");
    map.removeStr(nullptr);

    StringBuffer out("a");
    EXPECT_FALSE(map.lookupIntoSb(nullptr, out));
    EXPECT_TRUE(map.lookupIntoSb("", out));
    EXPECT_EQ(out.view(), "ab");
}

TEST(HashMap, AReplacedValueKeepsItsPlace) {
    // A single bucket makes all keys collide; the replaced "b" stays last, as the oldest entry.
    HashMap<int> map(1);
    int next = 0;
    for (const char* key : {"b", "c", "a", "b"})
        map.insertStr(key, std::make_unique<int>(++next));

    std::vector<const char*> keys;
    std::vector<int*> values;
    map.getKeysAndValues(keys, values);
    EXPECT_THAT(keys, ElementsAre(testing::StrEq("a"), testing::StrEq("c"), testing::StrEq("b")));
    EXPECT_THAT(values, ElementsAre(Pointee(3), Pointee(2), Pointee(4)));
}

TEST(HashMap, EnumeratesByBucketAndThenNewestFirst) {
    HashMap<> set(7);
    for (int i = 0; i < 40; ++i)
        set.addKey(std::to_string(i).c_str());
    std::string order;
    set.forEachKey([&](const char* key) { order.append(key).push_back(' '); });

    // Python's sort is stable, so reversing first keeps newer keys ahead within a bucket.
    EXPECT_EQ(order, test::outputOf(test::python(R"(
import hashlib, zlib
for i in sorted(reversed(range(40)), key=lambda i: zlib.crc32(hashlib.md5(b'%d' % i).digest()) % 7):
    print(i, end=' ')
)")));
}

} // namespace
} // namespace Zandrel
