#include "foundation/StringSeen.h"

#include "base/Md5.h"
#include "foundation/LineReader.h"
#include "foundation/LineWriter.h"
#include "foundation/XString.h"
#include "foundation/ZandrelUrl.h"
#include "platform/Endian.h"

#include <bit>

namespace Zandrel {
namespace {

constexpr std::uint64_t kFree = 0;
constexpr std::size_t kMinSlotCount = 4;
constexpr std::size_t kMaxFirstSlotCount = 1 << 22;

/// Never `kFree`.
std::uint64_t digestOf(std::string_view text) {
    return std::max(loadLittle<std::uint64_t>(Md5::of(asBytes(text)).data()), kFree + 1);
}

StringBuffer comparableUrl(StringBuffer url) {
    url.toLowerCase();
    if (url.lastChar() == '/')
        url.shorten(1);
    return url;
}

bool toDomain(StringBuffer& line) {
    const StringBuffer name = line;
    if (name.contains("://"))
        ZandrelUrl::getDomainOfUrl(name, line);
    else
        ZandrelUrl::getDomain(name, line);
    return true;
}

bool toHostDomain(StringBuffer& line) {
    StringBuffer url = line;
    url.toLowerCase();
    ZandrelUrl::getDomainOfUrl(url, line);
    return !line.empty();
}

} // namespace

StringSeen::StringSeen(std::size_t slotCount)
    : m_slots(std::bit_ceil(std::clamp(slotCount, kMinSlotCount, kMaxFirstSlotCount)), kFree) {}

bool StringSeen::addUrlSb(const StringBuffer& url) {
    return addString(comparableUrl(url));
}

bool StringSeen::containsUrlSb(const StringBuffer& url) const {
    return contains(comparableUrl(url));
}

bool StringSeen::addLinesFromFile(const char* path, const char* newPath) {
    return addFromFile(path, newPath, [](StringBuffer&) { return true; });
}

bool StringSeen::addUrlsFromFile(const char* path) {
    return LineReader(path).forEachLine([&](const StringBuffer& line) { addUrlSb(line); });
}

bool StringSeen::addDomainsFromFile(const char* path, const char* newPath) {
    return addFromFile(path, newPath, toDomain);
}

bool StringSeen::addHostDomainsFromFile(const char* path, const char* newPath) {
    return addFromFile(path, newPath, toHostDomain);
}

bool StringSeen::addFromFile(const char* path, const char* newPath, LineFilter toEntry) {
    LineReader input(path);
    if (!input.isOpen())
        return false;
    std::optional<LineWriter> output;
    if (newPath && !output.emplace(XString::fromAnsi(newPath), platform::File::Mode::Append).isOpen())
        return false;

    const bool read = input.forEachLine([&](StringBuffer& line) {
        if (toEntry(line) && addString(line) && output)
            output->writeLine(line.view());
    });
    return (!output || output->close()) && read;
}

bool StringSeen::add(std::string_view text) {
    if (m_count >= m_slots.size() / 4 * 3)
        grow();
    const std::uint64_t digest = digestOf(text);
    if (std::exchange(m_slots[slotFor(digest)], digest) != kFree)
        return false;
    ++m_count;
    return true;
}

bool StringSeen::holds(std::string_view text) const {
    return m_slots[slotFor(digestOf(text))] != kFree;
}

std::size_t StringSeen::slotFor(std::uint64_t digest) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = digest & mask;
    while (m_slots[slot] != kFree && m_slots[slot] != digest)
        slot = (slot + 1) & mask;
    return slot;
}

void StringSeen::grow() {
    for (const std::uint64_t digest : std::exchange(m_slots, std::vector(2 * m_slots.size(), kFree))) {
        if (digest != kFree)
            m_slots[slotFor(digest)] = digest;
    }
}

} // namespace Zandrel
