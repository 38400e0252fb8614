#include "xml/TreeMemory.h"

#include "support/HeapUse.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

namespace Zandrel::treememory {
namespace {

/// The text of a document whose tree is far more than the heap keeps once it is freed.
constexpr std::size_t kLargeText = 64 * 1024 * 1024;
/// The text of a document whose tree the heap keeps for the next one.
constexpr std::size_t kSmallText = 1024 * 1024;

struct Item : Part {
    explicit Item(std::uint32_t number) : value(number) {}
    std::uint32_t value;
};

/// Whether the system still has memory mapped at `address`.
bool isMapped(const void* address) {
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto* const byte = static_cast<const char*>(address);
    const char* const page = byte - reinterpret_cast<std::uintptr_t>(byte) % pageSize;
    unsigned char resident = 0;
    return ::mincore(const_cast<char*>(page), 1, &resident) == 0;
}

struct Built {
    std::vector<Item*> items;
    Home home;
};

Built build(std::size_t textSize, std::uint32_t count) {
    Built built;
    BulkScope scope(textSize);
    for (std::uint32_t number = 0; number < count; ++number)
        built.items.push_back(new Item(number));
    built.home = scope.takeHome();
    return built;
}

TEST(TreeMemory, OnlyALargeDocumentTakesItsBlocksFromOutsideTheHeap) {
    for (const std::size_t textSize : {kSmallText, kLargeText}) {
        const std::size_t before = test::heapBytesInUse();
        Built built = build(textSize, 100);
        const std::size_t grown = test::heapBytesInUse() - before;
        if (textSize == kSmallText)
            EXPECT_GT(grown, textSize) << "a small document's block belongs in the heap, which keeps it";
        else
            EXPECT_LT(grown, kSmallText) << "a large document's blocks belong outside the heap";
        for (Item* item : built.items)
            delete item;
    }
}

// A mapped block goes back to the system with its last part, after its home, on whichever thread frees that.
TEST(TreeMemory, ALargeDocumentGivesEachBlockBackWithItsLastPartOnAnyThread) {
    Built built = build(kLargeText, 10'000);
    Item* const last = built.items.back();
    built.items.pop_back();
    std::thread([&built] {
        for (Item* item : built.items)
            delete item;
    }).join();
    built.home = Home();
    ASSERT_TRUE(isMapped(last));
    EXPECT_EQ(last->value, 9'999U);

    const void* const address = last;
    std::thread([last] { delete last; }).join();
    EXPECT_FALSE(isMapped(address));
}

// A sealed home whose document drops its tree unread gives its blocks back whole, and so does the held input.
TEST(TreeMemory, ASealedLargeHomeGivesItsBlocksAndInputBackWhole) {
    constexpr std::string_view kText = "<rss><channel/></rss>";
    Built built;
    const char* held = nullptr;
    {
        BulkScope scope(kLargeText);
        const std::span<char> input = scope.holdInput(kText);
        ASSERT_EQ(std::string_view(input.data(), input.size()), kText);
        held = input.data();
        for (std::uint32_t number = 0; number < 100; ++number)
            built.items.push_back(new Item(number));
        built.home = scope.takeHome();
    }
    ASSERT_TRUE(built.home.isSealed());
    ASSERT_TRUE(isMapped(built.items.front()));
    ASSERT_TRUE(isMapped(held));
    built.home.abandonParts();
    built.home = Home();
    EXPECT_FALSE(isMapped(built.items.front()));
    EXPECT_FALSE(isMapped(held));
}

} // namespace
} // namespace Zandrel::treememory
