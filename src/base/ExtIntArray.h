#pragma once

#include <algorithm>
#include <vector>

namespace Zandrel {

/// A growable array of integers. Outside the array, reading gives 0 and removing does nothing.
class ExtIntArray {
public:
    ExtIntArray() = default;

    /// Reserves room for `capacity` values, if that is positive.
    ExtIntArray(int capacity, int step) : m_growthStep(step) { m_values.reserve(std::max(capacity, 0)); }

    /// A full array doubles its room, or grows by `step` values if that is more.
    void setGrowthStep(int step) { m_growthStep = step; }

    int getSize() const { return static_cast<int>(m_values.size()); }
    bool empty() const { return m_values.empty(); }

    /// The values, valid until the array changes.
    const int* getArray() const { return m_values.data(); }
    auto begin() const { return m_values.begin(); }
    auto end() const { return m_values.end(); }

    int elementAt(int index) const { return holds(index) ? begin()[index] : 0; }
    int lastElement() const { return elementAt(getSize() - 1); }

    /// The first index that holds `value`, or -1.
    int indexOf(int value) const { return indexOfFrom(value, 0); }
    int indexOfFrom(int value, int start) const;

    int countGreaterThan(int value) const;

    void copyFrom(const ExtIntArray& other) { *this = other; }

    /// Appends the values to `out`.
    void copyTo(std::vector<int>& out) const { out.insert(out.end(), begin(), end()); }

    void append(int value) { insertAt(getSize(), value); }

    /// An index beyond either end stands for that end.
    void insertAt(int index, int value);

    /// The array is padded with zeros to reach `index`; a negative index does nothing.
    void setAt(int index, int value);

    /// As `setAt` with the sum, which saturates. Gives the element's new value.
    int addToElement(int index, int delta);

    void removeAt(int index);
    int pop();

    /// Removes every occurrence.
    void removeValue(int value) { std::erase(m_values, value); }
    void removeAll() { m_values.clear(); }

private:
    bool holds(int index) const { return index >= 0 && index < getSize(); }
    void makeRoomFor(std::size_t size);

    std::vector<int> m_values;
    int m_growthStep = 1;
};

} // namespace Zandrel
