#pragma once

#include "zip/entry/IdIndex.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zandrel {

/// Owns objects in the order of their arrival, and finds them by their `GetObjectId`.
template <class T>
class IdRegister {
public:
    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

    /// Gives the index; 0, with nothing added, for null.
    std::size_t add(std::unique_ptr<T> object) {
        if (!object)
            return 0;
        const std::size_t index = m_objects.size();
        const std::uint32_t id = m_objects.emplace_back(std::move(object))->GetObjectId();
        m_indexById.assign(id, static_cast<Index>(index));
        return index;
    }

    /// Makes room for `count` more objects.
    void makeRoomFor(std::size_t count) {
        m_objects.reserve(m_objects.size() + count);
        m_indexById.reserve(m_indexById.size() + count);
    }

    /// Sets the hint to the index of the object, if there is one.
    T* find(std::uint32_t id, std::size_t& indexHint) const {
        if (indexHint >= m_objects.size() || m_objects[indexHint]->GetObjectId() != id) {
            const Index* found = m_indexById.find(id);
            if (!found)
                return nullptr;
            indexHint = *found;
        }
        return m_objects[indexHint].get();
    }

    /// Hands the object over; null when there is none. Those behind it move up.
    std::unique_ptr<T> remove(std::uint32_t id, std::size_t indexHint) {
        if (!find(id, indexHint))
            return nullptr;
        std::unique_ptr<T> object = std::move(m_objects[indexHint]);
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(indexHint));
        m_indexById.erase(id);
        for (std::size_t index = indexHint; index < m_objects.size(); ++index)
            m_indexById.assign(m_objects[index]->GetObjectId(), static_cast<Index>(index));
        return object;
    }

    void clear() {
        m_indexById.clear();
        m_objects.clear();
    }

private:
    /// Half the size of a `std::size_t`, which keeps the index small in a cache; there are no more objects than ids.
    using Index = std::uint32_t;

    std::vector<std::unique_ptr<T>> m_objects;
    IdIndex<Index> m_indexById;
};

} // namespace Zandrel
