#pragma once

#include "xml/TreeMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace Zandrel {

/// The tag of an element: a text that is set whole and rarely changes, in half the room of a string. A tag of up to
/// `kMostInside` bytes stands inside; a longer one in a part of tree memory. Either way it ends with a NUL.
class TagText {
public:
    static constexpr std::size_t kMostInside = 14;

    explicit TagText(std::string_view text) {
        if (text.size() <= kMostInside)
            placeInside(text);
        else
            placeOutside(text);
    }
    TagText(const TagText&) = delete;
    TagText& operator=(const TagText&) = delete;
    ~TagText() {
        if (isOutside())
            freeOutside();
    }

    void assign(std::string_view text);

    /// Removes every `c`.
    void erase(char c) {
        const char* text = c_str();
        if (std::find(text, text + size(), c) != text + size())
            eraseFound(c);
    }

    std::string_view view() const { return {c_str(), size()}; }
    operator std::string_view() const { return view(); }
    const char* c_str() const { return isOutside() ? outsideData() : m_bytes; }
    std::size_t size() const {
        if (!isOutside())
            return static_cast<unsigned char>(m_bytes[kMarker]);
        std::size_t size = 0;
        std::memcpy(&size, outsidePart(), sizeof(size));
        return size;
    }
    bool empty() const { return size() == 0; }

private:
    /// The last byte tells where the text stands: its size while inside, else `kOutside`.
    static constexpr std::size_t kMarker = sizeof(void*) * 2 - 1;
    static constexpr unsigned char kOutside = 0xff;

    bool isOutside() const { return static_cast<unsigned char>(m_bytes[kMarker]) == kOutside; }
    std::byte* outsidePart() const {
        std::byte* part = nullptr;
        std::memcpy(&part, m_bytes, sizeof(part));
        return part;
    }
    const char* outsideData() const { return reinterpret_cast<const char*>(outsidePart() + sizeof(std::size_t)); }
    static constexpr std::size_t partSize(std::size_t textSize) { return sizeof(std::size_t) + textSize + 1; }
    void placeInside(std::string_view text) {
        std::memcpy(m_bytes, text.data(), text.size());
        m_bytes[text.size()] = '\0';
        m_bytes[kMarker] = static_cast<char>(text.size());
    }
    void placeOutside(std::string_view text);
    void eraseFound(char c);
    void freeOutside() noexcept; ///< only when outside

    /// Inside: the text and its NUL, then at `kMarker` its size. Outside: a pointer to a part that holds the size,
    /// then the text and its NUL.
    alignas(void*) char m_bytes[sizeof(void*) * 2];
};

} // namespace Zandrel
