#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Zandrel {

/// A growable array that owns its elements, which may be null. An element keeps its address for as long as it lives.
/// Indexes outside the array are harmless. Code that only borrows objects uses `std::vector<T*>`.
template <typename T>
class ExtPtrArray {
public:
    using Slot = std::unique_ptr<T>;
    using Element = typename Slot::element_type;

    ExtPtrArray() = default;

    /// Reserves room for `capacity` elements.
    explicit ExtPtrArray(std::size_t capacity) { m_slots.reserve(capacity); }

    int getSize() const { return static_cast<int>(m_slots.size()); }
    bool empty() const { return m_slots.empty(); }

    /// The slots, valid until the array changes.
    const Slot* getArray() const { return m_slots.data(); }
    auto begin() const { return m_slots.begin(); }
    auto end() const { return m_slots.end(); }

    /// Borrows an element; null when there is none.
    Element* elementAt(int index) const { return holds(index) ? m_slots.begin()[index].get() : nullptr; }
    Element* lastElement() const { return elementAt(getSize() - 1); }

    /// The first index that holds `element`, or -1.
    int indexOf(const Element* element) const {
        const auto found = std::find_if(begin(), end(), [&](const Slot& slot) { return slot.get() == element; });
        return found == end() ? -1 : static_cast<int>(found - begin());
    }

    /// Appends a borrowed pointer to every element.
    void copyTo(std::vector<Element*>& out) const {
        for (const Slot& slot : m_slots)
            out.push_back(slot.get());
    }

    void appendPtr(Slot element) { m_slots.push_back(std::move(element)); }

    /// Appends a new element made from `arguments`, and lends it.
    template <typename... Arguments>
    T& emplace(Arguments&&... arguments) {
        return *m_slots.emplace_back(std::make_unique<T>(std::forward<Arguments>(arguments)...));
    }

    /// An index beyond either end stands for that end.
    void insertAt(int index, Slot element) {
        m_slots.insert(m_slots.begin() + std::clamp(index, 0, getSize()), std::move(element));
    }

    /// Hands back the element that is displaced. The array is padded with nulls to reach `index`;
    /// a negative index stores nothing and hands back `element`.
    Slot setAt(int index, Slot element) {
        if (index < 0)
            return element;
        if (!holds(index))
            m_slots.resize(static_cast<std::size_t>(index) + 1);
        return std::exchange(m_slots.begin()[index], std::move(element));
    }

    /// Takes an element out and hands it over; null when there is none.
    Slot removeAt(int index) {
        if (!holds(index))
            return nullptr;
        Slot element = std::move(m_slots.begin()[index]);
        m_slots.erase(m_slots.begin() + index);
        return element;
    }

    Slot pop() { return removeAt(getSize() - 1); }

    /// Takes `element` out and hands it over; null when it is absent. Given null, removes every null.
    Slot removeValue(const Element* element) {
        if (element)
            return removeAt(indexOf(element));
        std::erase(m_slots, nullptr);
        return nullptr;
    }

    /// Destroys the elements for which `unwanted(const T&)` holds. No element may be null.
    template <typename Unwanted>
    void removeIf(Unwanted unwanted) {
        std::erase_if(m_slots, [&](const Slot& slot) { return unwanted(*slot); });
    }

    void swapElements(int a, int b) {
        if (holds(a) && holds(b))
            std::iter_swap(m_slots.begin() + a, m_slots.begin() + b);
    }

    /// Empties the array and hands over all its elements.
    [[nodiscard]] std::vector<Slot> removeAllNoDelete() { return std::exchange(m_slots, {}); }

    /// Empties the array and destroys its elements.
    void removeAllObjects() { m_slots.clear(); }

    /// The same for raw blocks, as in `ExtPtrArray<std::uint8_t[]>`.
    void freeAllRaw() { m_slots.clear(); }

    /// Sorts by `less(const T&, const T&)`; equal elements keep their order. No element may be null.
    template <typename Less>
    void sortPtrs(Less less) {
        std::stable_sort(m_slots.begin(), m_slots.end(), [&](const Slot& a, const Slot& b) { return less(*a, *b); });
    }

private:
    bool holds(int index) const { return index >= 0 && index < getSize(); }

    std::vector<Slot> m_slots;
};

} // namespace Zandrel
