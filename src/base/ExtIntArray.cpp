#include "base/ExtIntArray.h"

#include "base/Numbers.h"

#include <algorithm>

namespace Zandrel {

int ExtIntArray::indexOfFrom(int value, int start) const {
    const auto found = std::find(begin() + std::clamp(start, 0, getSize()), end(), value);
    return found == end() ? -1 : static_cast<int>(found - begin());
}

int ExtIntArray::countGreaterThan(int value) const {
    return static_cast<int>(std::count_if(begin(), end(), [&](int element) { return element > value; }));
}

void ExtIntArray::insertAt(int index, int value) {
    makeRoomFor(m_values.size() + 1);
    m_values.insert(begin() + std::clamp(index, 0, getSize()), value);
}

void ExtIntArray::setAt(int index, int value) {
    if (index < 0)
        return;
    const std::size_t size = std::max(m_values.size(), static_cast<std::size_t>(index) + 1);
    makeRoomFor(size);
    m_values.resize(size);
    m_values.begin()[index] = value;
}

int ExtIntArray::addToElement(int index, int delta) {
    setAt(index, saturatingAdd(elementAt(index), delta));
    return elementAt(index);
}

void ExtIntArray::removeAt(int index) {
    if (holds(index))
        m_values.erase(begin() + index);
}

int ExtIntArray::pop() {
    const int last = lastElement();
    removeAt(getSize() - 1);
    return last;
}

void ExtIntArray::makeRoomFor(std::size_t size) {
    const std::size_t room = m_values.capacity();
    if (size > room)
        m_values.reserve(std::max({size, 2 * room, room + std::max(m_growthStep, 0)}));
}

} // namespace Zandrel
