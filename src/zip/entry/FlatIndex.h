#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace Zandrel {

/// A multimap from integer keys to small values, held in one array: no allocation per pair, and a look-up touches
/// one or two neighbouring slots. Open addressing with linear probing, never more than half full.
/// Pairs under one key are visited in no particular order. A value may not be the largest of its type, which marks a
/// free slot.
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
        place(Slot{value, key});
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
        for (std::size_t index = homeOf(key); !m_slots.empty() && m_slots[index].used(); index = nextOf(index)) {
            if (m_slots[index].key == key)
                visit(m_slots[index].value);
        }
    }

    /// Calls `visit(key, value)` for every pair.
    template <class Visit>
    void forEachPair(Visit visit) const {
        for (const Slot& slot : m_slots) {
            if (slot.used())
                visit(slot.key, slot.value);
        }
    }

    /// Takes out one pair under the key whose value passes `test`; false when there is none.
    template <class Test>
    bool eraseIf(Key key, Test test) {
        for (std::size_t index = homeOf(key); !m_slots.empty() && m_slots[index].used(); index = nextOf(index)) {
            if (m_slots[index].key == key && test(m_slots[index].value)) {
                eraseAt(index);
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
    }

private:
    static constexpr Value kFree = std::numeric_limits<Value>::max();

    /// No flag of its own, so that a slot of two 4-byte numbers takes 8 bytes. The value first, since it is seldom
    /// smaller than the key: a slot of a 4-byte key and an 8-byte value takes 16.
    struct Slot {
        Value value = kFree;
        Key key{};
        bool used() const { return value != kFree; }
    };

    static constexpr std::size_t kSmallest = 16;
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::uint64_t kMixer = 0x9E3779B97F4A7C15ULL; ///< spreads keys that follow one another

    static std::size_t capacityFor(std::size_t count) {
        std::size_t capacity = kSmallest;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }

    std::size_t homeOf(Key key) const {
        const std::uint64_t mixed = static_cast<std::uint64_t>(key) * kMixer;
        return static_cast<std::size_t>(mixed ^ (mixed >> 32)) & (m_slots.size() - 1);
    }
    std::size_t nextOf(std::size_t index) const { return (index + 1) & (m_slots.size() - 1); }

    std::size_t slotOf(Key key) const {
        for (std::size_t index = homeOf(key); !m_slots.empty() && m_slots[index].used(); index = nextOf(index)) {
            if (m_slots[index].key == key)
                return index;
        }
        return kNone;
    }

    void place(const Slot& slot) {
        std::size_t index = homeOf(slot.key);
        while (m_slots[index].used())
            index = nextOf(index);
        m_slots[index] = slot;
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.used())
                place(slot);
        }
    }

    /// Moves up the pairs behind the hole that may fill it, so that no probe stops short of its pair.
    void eraseAt(std::size_t hole) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t index = nextOf(hole); m_slots[index].used(); index = nextOf(index)) {
            const std::size_t home = homeOf(m_slots[index].key);
            if (((index - home) & mask) >= ((index - hole) & mask)) {
                m_slots[hole] = m_slots[index];
                hole = index;
            }
        }
        m_slots[hole].value = kFree;
        --m_size;
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

} // namespace Zandrel
