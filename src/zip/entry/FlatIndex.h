#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Zandrel {

/// A multimap from integer keys to small values, held in one array: no allocation per pair, and a look-up touches
/// one or two neighbouring slots. Open addressing with linear probing, never more than half full; a pair that has
/// come further from its home slot takes the place of one that has come less far, so a search for a key that is
/// missing stops as soon as it has come further than the pairs it meets.
///
/// Keys that follow one another, as ids handed out in turn do, take neighbouring slots: visiting them in their order
/// reads the table in order, which matters once it no longer fits a cache. Each lap of keys, as many as there are
/// slots, begins at a place of its own, so that keys that differ by a multiple of the size do not all meet.
/// Pairs under one key are visited in no particular order.
template <class Key, class Value>
class FlatIndex {
public:
    std::size_t size() const { return m_size; }

    /// Makes room for `count` pairs in all, so that adding them grows nothing.
    void reserve(std::size_t count) {
        if (count * 2 > m_slots.size())
            rehash(capacityFor(count));
    }

    /// Adds the pair even where the key has others.
    void insert(Key key, Value value) {
        reserve(m_size + 1);
        place(Slot{value, key, true});
        ++m_size;
    }

    /// The value of a pair under the key; null when there is none.
    const Value* find(Key key) const {
        const std::size_t index = slotOf(key);
        return index == kNone ? nullptr : &m_slots[index].value;
    }

    /// Sets the value of a pair under the key, or adds the pair.
    void assign(Key key, Value value) {
        const std::size_t index = slotOf(key);
        if (index == kNone)
            insert(key, value);
        else
            m_slots[index].value = value;
    }

    /// Calls `visit(value)` for every pair under the key.
    template <class Visit>
    void forEach(Key key, Visit visit) const {
        for (Probe probe(*this, key); probe.goesOn(); probe.advance()) {
            if (m_slots[probe.index].key == key)
                visit(m_slots[probe.index].value);
        }
    }

    /// Calls `visit(key, value)` for every pair.
    template <class Visit>
    void forEachPair(Visit visit) const {
        for (const Slot& slot : m_slots) {
            if (slot.used)
                visit(slot.key, slot.value);
        }
    }

    /// Takes out one pair under the key whose value passes `test`; false when there is none.
    template <class Test>
    bool eraseIf(Key key, Test test) {
        for (Probe probe(*this, key); probe.goesOn(); probe.advance()) {
            if (m_slots[probe.index].key == key && test(m_slots[probe.index].value)) {
                eraseAt(probe.index);
                return true;
            }
        }
        return false;
    }

    bool erase(Key key) {
        return eraseIf(key, [](const Value&) { return true; });
    }

    /// Also gives the memory back.
    void clear() {
        m_slots = {};
        m_size = 0;
        m_lapShift = 0;
    }

private:
    /// The value first, since it is seldom smaller than the key: a slot of a 4-byte key and an 8-byte value takes 16.
    struct Slot {
        Value value{};
        Key key{};
        bool used = false;
    };

    static constexpr std::size_t kSmallest = 16;
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::uint64_t kMixer = 0x9E3779B97F4A7C15ULL; ///< spreads the starts of laps

    /// The slots that a search for `key` has to look at, from its home on.
    struct Probe {
        Probe(const FlatIndex& owner, Key key) : table(owner), index(owner.m_slots.empty() ? 0 : owner.homeOf(key)) {}

        /// False at an empty slot, and at a pair nearer its home than the key would be here.
        bool goesOn() const {
            return !table.m_slots.empty() && table.m_slots[index].used && table.distanceAt(index) >= distance;
        }
        void advance() {
            index = table.nextOf(index);
            ++distance;
        }

        const FlatIndex& table;
        std::size_t index;
        std::size_t distance = 0;
    };

    static std::size_t capacityFor(std::size_t count) {
        std::size_t capacity = kSmallest;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }

    std::size_t homeOf(Key key) const {
        const auto value = static_cast<std::uint64_t>(key);
        const std::uint64_t lap = (value >> m_lapShift) * kMixer;
        return static_cast<std::size_t>(value + (lap ^ (lap >> 32))) & (m_slots.size() - 1);
    }
    std::size_t nextOf(std::size_t index) const { return (index + 1) & (m_slots.size() - 1); }

    /// How far the pair in a used slot lies from its home.
    std::size_t distanceAt(std::size_t index) const {
        return (index - homeOf(m_slots[index].key)) & (m_slots.size() - 1);
    }

    std::size_t slotOf(Key key) const {
        for (Probe probe(*this, key); probe.goesOn(); probe.advance()) {
            if (m_slots[probe.index].key == key)
                return probe.index;
        }
        return kNone;
    }

    /// Takes the place of the first pair that is nearer its home, which goes on to find a place of its own.
    void place(Slot slot) {
        std::size_t index = homeOf(slot.key);
        for (std::size_t distance = 0; m_slots[index].used; index = nextOf(index), ++distance) {
            const std::size_t theirs = distanceAt(index);
            if (theirs < distance) {
                std::swap(slot, m_slots[index]);
                distance = theirs;
            }
        }
        m_slots[index] = slot;
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        m_lapShift = 0;
        while ((std::size_t{1} << m_lapShift) < capacity)
            ++m_lapShift;
        for (const Slot& slot : old) {
            if (slot.used)
                place(slot);
        }
    }

    /// Moves back the pairs behind the hole that are away from their homes, so that no search stops short.
    void eraseAt(std::size_t hole) {
        for (std::size_t index = nextOf(hole); m_slots[index].used && distanceAt(index) > 0; index = nextOf(index)) {
            m_slots[hole] = m_slots[index];
            hole = index;
        }
        m_slots[hole].used = false;
        --m_size;
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    unsigned m_lapShift = 0; ///< the base-2 logarithm of the count of slots
};

} // namespace Zandrel
