#pragma once

#include "zip/entry/FlatIndex.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Zandrel {

/// A map from ids to small values. Ids that follow one another, as those of objects made one after the other do, sit
/// in an array at their distance from the first: a look-up reads one slot, and visiting them in their order reads the
/// array in order, which matters once it no longer fits a cache. Any other id goes to a `FlatIndex`, so that ids
/// from far apart cost no more than a hash look-up. A value may not be the largest of its type, which marks an id
/// without one.
template <class Value>
class IdIndex {
public:
    std::size_t size() const { return m_denseCount + m_others.size(); }

    /// Makes room for `count` ids in all, as long as they follow one another.
    void reserve(std::size_t count) { m_dense.reserve(count); }

    /// Sets the value of the id, or adds the pair.
    void assign(std::uint32_t id, Value value) {
        if (!denseSlot(id) && fitsTheRun(id))
            growRunTo(id);
        if (Slot* slot = denseSlot(id)) {
            m_denseCount += slot->used() ? 0 : 1;
            *slot = Slot{value};
        } else {
            m_others.assign(id, value);
        }
    }

    /// Null when the id has no value.
    const Value* find(std::uint32_t id) const {
        if (const Slot* slot = denseSlot(id))
            return slot->used() ? &slot->value : nullptr;
        return m_others.size() == 0 ? nullptr : m_others.find(id);
    }

    /// False when the id has no value.
    bool erase(std::uint32_t id) {
        Slot* slot = denseSlot(id);
        if (!slot)
            return m_others.erase(id);
        if (!slot->used())
            return false;
        slot->value = kNone;
        --m_denseCount;
        return true;
    }

    /// Calls `visit(id, value)` for every pair.
    template <class Visit>
    void forEachPair(Visit visit) const {
        for (std::size_t offset = 0; offset < m_dense.size(); ++offset) {
            if (m_dense[offset].used())
                visit(static_cast<std::uint32_t>(m_first + offset), m_dense[offset].value);
        }
        m_others.forEachPair(visit);
    }

    /// Also gives the memory back.
    void clear() {
        m_dense = {};
        m_denseCount = 0;
        m_others.clear();
    }

private:
    static constexpr Value kNone = std::numeric_limits<Value>::max();

    /// No flag of its own, so that a slot of a 4-byte value takes 4 bytes.
    struct Slot {
        Value value = kNone;
        bool used() const { return value != kNone; }
    };

    /// How far past the end of the run an id may lie and still join it, for the ids that other objects took between.
    static constexpr std::size_t kLargestGap = 64;

    std::size_t offsetOf(std::uint32_t id) const { return static_cast<std::uint32_t>(id - m_first); }

    Slot* denseSlot(std::uint32_t id) { return offsetOf(id) < m_dense.size() ? &m_dense[offsetOf(id)] : nullptr; }
    const Slot* denseSlot(std::uint32_t id) const {
        return offsetOf(id) < m_dense.size() ? &m_dense[offsetOf(id)] : nullptr;
    }

    /// The first id starts the run. A run that grows stays about half used at least.
    bool fitsTheRun(std::uint32_t id) {
        if (m_dense.empty()) {
            m_first = id;
            return true;
        }
        const std::size_t length = offsetOf(id) + 1;
        return length <= m_dense.size() + kLargestGap && length <= 2 * (m_denseCount + 1) + kLargestGap;
    }

    /// An id that lay too far past the run when it was given may lie inside it now: it moves in, since a look-up
    /// of an id inside the run reads the run alone.
    void growRunTo(std::uint32_t id) {
        const std::size_t end = m_dense.size();
        m_dense.resize(offsetOf(id) + 1);
        for (std::size_t offset = end; offset < m_dense.size() && m_others.size() != 0; ++offset) {
            const auto covered = static_cast<std::uint32_t>(m_first + offset);
            if (const Value* found = m_others.find(covered)) {
                m_dense[offset] = Slot{*found};
                ++m_denseCount;
                static_cast<void>(m_others.erase(covered));
            }
        }
    }

    std::uint32_t m_first = 0;
    std::vector<Slot> m_dense;
    std::size_t m_denseCount = 0;
    FlatIndex<std::uint32_t, Value> m_others;
};

} // namespace Zandrel
