#include "charset/CodePageTables.h"

#include "charset/CodePages.h"
#include "charset/HashConvert.h"
#include "charset/StoredTables.h"
#include "charset/TableText.h"
#include "platform/Endian.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

namespace Zandrel {
namespace {

using tabletext::Direction;

constexpr std::uint16_t kSingleByteSlots = 269;
/// Inverting the patched Mac Japanese table prefers the unit in the lower slot; with this count, that is the patch's.
constexpr std::uint16_t kMultiByteSlots = 4919;
constexpr std::size_t kAsciiCount = 0x80;
constexpr std::size_t kPairCount = 0x10000;

const StoredTable* findStored(int codePage) {
    if (codePage == codepage::kHz)
        codePage = codepage::kGbk;
    const auto found = std::ranges::lower_bound(kStoredTables, codePage, {}, &StoredTable::codePage);
    return found != kStoredTables.end() && found->codePage == codePage ? &*found : nullptr;
}

HashConvert emptyMapFor(const StoredTable& stored) {
    HashConvert map;
    map.init(stored.multiByte ? kMultiByteSlots : kSingleByteSlots);
    return map;
}

HashConvert readFromUnicode(const StoredTable& stored) {
    HashConvert map = emptyMapFor(stored);
    tabletext::decodeTableText(stored.text, map, Direction::FromUnicode);
    if (stored.patch)
        tabletext::decodeTableText(stored.patch, map, Direction::FromUnicode);
    return map;
}

HashConvert readToUnicode(const StoredTable& stored) {
    HashConvert map = emptyMapFor(stored);
    if (!stored.patch) {
        tabletext::decodeTableText(stored.text, map, Direction::ToUnicode);
        return map;
    }
    const HashConvert patched = readFromUnicode(stored);
    map.setAsciiMode(patched.isAsciiMode());
    patched.invertInto(map);
    return map;
}

std::uint16_t unitOf(std::string_view bytes) {
    return loadLittle<std::uint16_t>(bytes.data());
}

std::uint16_t codeOf(std::string_view bytes) {
    return bytes.size() == 1 ? loadBig<std::uint8_t>(bytes.data()) : loadBig<std::uint16_t>(bytes.data());
}

void fillUnicodeLookup(UnicodeLookup& lookup, const StoredTable& stored) {
    const HashConvert map = readToUnicode(stored);
    if (stored.multiByte)
        lookup.pairUnits.resize(kPairCount);
    map.forEach([&](std::string_view code, std::string_view unit) {
        char16_t& entry = code.size() == 1 ? lookup.units[codeOf(code)] : lookup.pairUnits[codeOf(code)];
        if (entry == 0)
            entry = unitOf(unit);
    });
    if (map.isAsciiMode())
        std::iota(lookup.units.begin(), lookup.units.begin() + kAsciiCount, u'\0');
}

void fillCodeLookup(CodeLookup& lookup, const StoredTable& stored) {
    const HashConvert map = readFromUnicode(stored);
    map.forEach([&](std::string_view unit, std::string_view code) {
        std::uint16_t& entry = lookup.codes[unitOf(unit)];
        if (entry == 0)
            entry = codeOf(code);
    });
    if (map.isAsciiMode())
        std::iota(lookup.codes.begin(), lookup.codes.begin() + kAsciiCount, std::uint16_t{0});
}

/// The tables of one direction. It has no destructor, so text can still be converted while the process ends.
template <typename Lookup, void (*fill)(Lookup&, const StoredTable&)>
class Cache {
public:
    const Lookup* load(int codePage) {
        const StoredTable* stored = findStored(codePage);
        if (!stored)
            return nullptr;
        std::atomic<const Lookup*>& entry = m_entries[stored - kStoredTables.data()];
        const Lookup* cached = entry.load();
        if (cached)
            return cached;

        // Threads that arrive together each build the table; the first to finish publishes it for all.
        auto built = std::make_unique<Lookup>();
        fill(*built, *stored);
        return entry.compare_exchange_strong(cached, built.get()) ? built.release() : cached;
    }

    void release() {
        for (std::atomic<const Lookup*>& entry : m_entries)
            delete entry.exchange(nullptr);
    }

private:
    std::array<std::atomic<const Lookup*>, kStoredTableCount> m_entries{};
};

constinit Cache<UnicodeLookup, fillUnicodeLookup> toUnicodeCache;
constinit Cache<CodeLookup, fillCodeLookup> fromUnicodeCache;

} // namespace

bool CodePageTables::hasTables(int codePage) {
    return findStored(codePage) != nullptr;
}

const UnicodeLookup* CodePageTables::loadToUnicodeTable(int codePage) {
    return toUnicodeCache.load(codePage);
}

const CodeLookup* CodePageTables::loadFromUnicodeTable(int codePage) {
    return fromUnicodeCache.load(codePage);
}

void CodePageTables::releaseTables() {
    toUnicodeCache.release();
    fromUnicodeCache.release();
}

} // namespace Zandrel
