/*
 * Keeps short byte strings in buckets, each a single string of length-prefixed keys and values
 * that is walked from the front. Insertion appends, so duplicates stay in order and lookup finds
 * the earliest. The views handed out point into the buckets, and any change to a bucket may
 * invalidate them.
 */
#include "charset/HashConvert.h"

#include "platform/Endian.h"

#include <algorithm>

namespace Zandrel {
namespace {

void appendCounted(std::string& bucket, std::string_view bytes) {
    // The length takes one byte, which is why `insert` refuses anything over 255.
    bucket += static_cast<char>(bytes.size());
    bucket += bytes;
}

std::string_view takeCounted(std::string_view& bucket) {
    // `char` may be signed, so without the cast a length above 127 could turn into a huge count.
    // The bucket must not be empty.
    const std::string_view bytes = bucket.substr(1, static_cast<std::uint8_t>(bucket.front()));
    bucket.remove_prefix(1 + bytes.size());
    return bytes;
}

} // namespace

HashConvert::Entry HashConvert::takeEntry(std::string_view& bucket) {
    const std::string_view key = takeCounted(bucket);
    return {key, takeCounted(bucket)};
}

std::size_t HashConvert::slotOf(std::string_view key) const {
    // Only the first four bytes choose the slot, padded with zeros: "A" is 0x41, which among 16
    // slots gives 65 % 16 = 1. There must be at least one slot, or the modulo divides by zero.
    char head[sizeof(std::uint32_t)] = {};
    std::copy_n(key.begin(), std::min(key.size(), sizeof head), head);
    return loadLittle<std::uint32_t>(head) % m_buckets.size();
}

void HashConvert::init(std::uint16_t slotCount) {
    m_buckets.assign(slotCount, {});
}

void HashConvert::insert(std::string_view key, std::string_view value) {
    if (m_buckets.empty() || key.empty() || key.size() > kMaxLength || value.size() > kMaxLength)
        return;
    std::string& bucket = m_buckets[slotOf(key)];
    appendCounted(bucket, key);
    appendCounted(bucket, value);
}

void HashConvert::remove(std::string_view key) {
    if (m_buckets.empty())
        return;
    std::string& bucket = m_buckets[slotOf(key)];
    // The survivors are collected apart because `rest` still points into the bucket.
    std::string kept;
    for (std::string_view rest = bucket; !rest.empty();) {
        const Entry entry = takeEntry(rest);
        if (entry.key == key)
            continue;
        appendCounted(kept, entry.key);
        appendCounted(kept, entry.value);
    }
    bucket = std::move(kept);
}

std::string_view HashConvert::lookup(std::string_view key) const {
    if (m_buckets.empty())
        return {};
    for (std::string_view rest = m_buckets[slotOf(key)]; !rest.empty();) {
        const Entry entry = takeEntry(rest);
        if (entry.key == key)
            return entry.value;
    }
    // An entry with an empty value gives the same result as an absent key.
    return {};
}

void HashConvert::invertInto(HashConvert& destination) const {
    // Where several keys share a value, the first one visited wins lookups in `destination`.
    // Entries with an empty value are lost, as `insert` ignores empty keys.
    forEach([&](std::string_view from, std::string_view to) { destination.insert(to, from); });
}

std::size_t HashConvert::bucketSize(std::size_t slot) const {
    return slot < m_buckets.size() && !m_buckets[slot].empty() ? m_buckets[slot].size() + 1 : 0;
}

std::size_t HashConvert::bucketEntryCount(std::size_t slot) const {
    if (slot >= m_buckets.size())
        return 0;
    std::size_t count = 0;
    for (std::string_view rest = m_buckets[slot]; !rest.empty(); takeEntry(rest))
        ++count;
    return count;
}

} // namespace Zandrel
