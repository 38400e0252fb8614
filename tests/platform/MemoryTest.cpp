#include "platform/Memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace Zandrel::platform {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

/// The system's own account of the mapping that starts at `start`, or empty when none does.
std::string mappingAt(const void* start) {
    std::ifstream maps("/proc/self/smaps");
    std::ostringstream wanted;
    wanted << std::hex << reinterpret_cast<std::uintptr_t>(start) << '-';
    std::string entry;
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        const bool isHead = line.find('-') < line.find(' ') && line.find(':') > line.find(' ');
        if (isHead && inside)
            break;
        inside = inside || (isHead && line.starts_with(wanted.str()));
        if (inside)
            entry += line + '\n';
    }
    return entry;
}

bool systemHasHugePages() {
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
}

TEST(Memory, MapsZeroedWholePagesThatMayBeHugeAndGivesThemBack) {
    const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t asked = kHugePage + kHugePage / 2 + 1;
    const ByteSpan pages = mapWholePages(asked);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.size(), (asked + pageSize - 1) / pageSize * pageSize);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % kHugePage, 0U) << "no huge page could start it";
    EXPECT_TRUE(std::all_of(pages.begin(), pages.end(), [](std::uint8_t byte) { return byte == 0; }));
    std::fill(pages.begin(), pages.end(), std::uint8_t{0x5a});

    const std::string entry = mappingAt(pages.data());
    ASSERT_NE(entry, "") << "the mapping is not where it was returned";
    const std::size_t sizeAt = entry.find("\nSize:");
    ASSERT_NE(sizeAt, std::string::npos) << entry;
    EXPECT_EQ(std::stoul(entry.substr(sizeAt + 6)) * 1024, pages.size()) << entry;
    if (systemHasHugePages()) {
        EXPECT_NE(entry.substr(entry.find("VmFlags:")).find(" hg"), std::string::npos) << entry;
    }

    unmapWholePages(pages);
    EXPECT_EQ(mappingAt(pages.data()), "");
}

} // namespace
} // namespace Zandrel::platform
