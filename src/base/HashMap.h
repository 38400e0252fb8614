#pragma once

#include "base/DigestMD5.h"
#include "base/NamedObject.h"
#include "base/ZandrelObject.h"
#include "base/ZipCRC.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Zandrel {

/// A map from byte strings to the objects that it owns. `HashMap<>`, filled by `addKey`, serves as a set.
/// A null key finds, inserts and removes nothing. Borrowed keys and values stay valid until their entry changes.
///
/// Entries are enumerated by `hashKey`, and the newest first where that is equal. The bucket count decides nothing
/// else: look-ups take logarithmic time however many keys there are, and whoever chose them.
template <typename T = ZandrelObject>
class HashMap {
public:
    using Entry = NamedObject<T>;

    explicit HashMap(std::uint32_t bucketCount) : m_bucketCount(std::max(bucketCount, 1U)) {}

    std::uint32_t hashKey(const StringBuffer& key) const {
        return ZipCRC::getCRC(DigestMD5::digestString(key)) % m_bucketCount;
    }

    /// An earlier value under the same key is destroyed.
    void insert(const StringBuffer& key, std::unique_ptr<T> value) { store(key.view(), std::move(value)); }

    void insertStr(const char* key, std::unique_ptr<T> value) {
        if (key)
            store(key, std::move(value));
    }

    void insertStringStr(const char* key, const char* text) { insertStr(key, std::make_unique<StringBuffer>(text)); }

    void addKey(const char* key) { insertStr(key, std::make_unique<T>()); }

    /// The look-ups give null for an absent key.
    Entry* findEntry(const StringBuffer& key) const { return find(key.view()); }
    T* lookup(const StringBuffer& key) const { return valueOf(findEntry(key)); }
    T* lookupStr(const char* key) const { return valueOf(findStr(key)); }
    bool containsStr(const char* key) const { return findStr(key) != nullptr; }

    /// Appends the value of a `HashMap<StringBuffer>` to `out`. False for an absent key.
    bool lookupIntoSb(const char* key, StringBuffer& out) const {
        const Entry* entry = findStr(key);
        if (const StringBuffer* text = valueOf(entry))
            out.append(text->view());
        return entry != nullptr;
    }

    /// Gives the map's own copy of the key. When there is one, also sets `*value`, unless `value` is null.
    const StringBuffer* lookupWithKey(const StringBuffer& key, T** value) const { return keyOf(findEntry(key), value); }
    const StringBuffer* lookupWithKeyStr(const char* key, T** value) const { return keyOf(findStr(key), value); }

    void remove(const StringBuffer& key) { removeAndTake(key); }
    void removeStr(const char* key) { removeAndTakeStr(key); }

    /// Removes the entry and hands its value over.
    std::unique_ptr<T> removeAndTake(const StringBuffer& key) { return take(key.view()); }
    std::unique_ptr<T> removeAndTakeStr(const char* key) { return key ? take(key) : nullptr; }

    /// The enumerations append borrowed pointers.
    void getKeysAndValues(std::vector<const char*>& keys, std::vector<T*>& values) const {
        for (const auto& [place, entry] : enumerate()) {
            keys.push_back(entry->getName());
            values.push_back(entry->getValue());
        }
    }

    void getValues(std::vector<T*>& values) const {
        for (const auto& [place, entry] : enumerate())
            values.push_back(entry->getValue());
    }

    /// Calls `visit(const char*)`, which must not remove entries.
    template <typename Visit>
    void forEachKey(Visit visit) const {
        for (const auto& [place, entry] : enumerate())
            visit(entry->getName());
    }

private:
    struct Slot {
        std::unique_ptr<Entry> entry;
        std::uint64_t serial;
    };

    /// The bucket, then the age.
    using Place = std::pair<std::uint32_t, std::uint64_t>;

    static T* valueOf(const Entry* entry) { return entry ? entry->getValue() : nullptr; }

    static const StringBuffer* keyOf(const Entry* entry, T** value) {
        if (!entry)
            return nullptr;
        if (value)
            *value = entry->getValue();
        return &entry->getNameSb();
    }

    Entry* find(std::string_view key) const {
        const auto found = m_slots.find(key);
        return found == m_slots.end() ? nullptr : found->second.entry.get();
    }

    Entry* findStr(const char* key) const { return key ? find(key) : nullptr; }

    void store(std::string_view key, std::unique_ptr<T> value) {
        if (Entry* existing = find(key))
            return existing->setValue(std::move(value));
        auto entry = std::make_unique<Entry>(key, std::move(value));
        const std::string_view name = entry->getNameSb().view();
        m_slots.emplace(name, Slot{std::move(entry), m_nextSerial++});
    }

    std::unique_ptr<T> take(std::string_view key) {
        const auto node = m_slots.extract(key);
        return node ? node.mapped().entry->takeValue() : nullptr;
    }

    std::map<Place, const Entry*> enumerate() const {
        std::map<Place, const Entry*> ordered;
        for (const auto& [name, slot] : m_slots)
            ordered.emplace(Place(hashKey(slot.entry->getNameSb()), m_nextSerial - slot.serial), slot.entry.get());
        return ordered;
    }

    std::uint32_t m_bucketCount;
    std::uint64_t m_nextSerial = 0;
    std::map<std::string_view, Slot> m_slots; ///< each key views the name in its own entry
};

} // namespace Zandrel
