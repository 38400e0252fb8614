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

/// The bytes that an entry of `mappingAt` says the mapping spans, or 0.
std::size_t sizeOf(const std::string& entry) {
    const std::size_t at = entry.find("\nSize:");
    return at == std::string::npos ? 0 : std::stoul(entry.substr(at + 6)) * 1024;
}

/// Whether an entry of `mappingAt` says that the mapping was advised to take huge pages.
bool isAdvisedHuge(const std::string& entry) {
    const std::size_t flags = entry.find("\nVmFlags:");
    return flags != std::string::npos && entry.find(" hg", flags) != std::string::npos;
}

TEST(Memory, MapsZeroedWholePagesThatMayBeHugeAndGivesThemBack) {
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t asked = kHugePage + kHugePage / 2 + 1;
    const ByteSpan pages = mapWholePages(asked);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.size(), (asked + pageSize - 1) / pageSize * pageSize);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % kHugePage, 0U) << "no huge page could start it";
    EXPECT_TRUE(std::all_of(pages.begin(), pages.end(), [](std::uint8_t byte) { return byte == 0; }));
    std::fill(pages.begin(), pages.end(), std::uint8_t{0x5a});

    const std::string entry = mappingAt(pages.data());
    EXPECT_EQ(sizeOf(entry), pages.size()) << "the mapping is not where and what was returned:\n" << entry;
    EXPECT_EQ(isAdvisedHuge(entry), systemHasHugePages()) << entry;

    unmapWholePages(pages);
    EXPECT_EQ(mappingAt(pages.data()), "");
}

} // namespace
} // namespace Zandrel::platform
