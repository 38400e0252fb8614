/*
 * Replaces a tag by building the new text first and then taking over its bytes, whichever form
 * they have.
 */
#include "xml/TagText.h"

#include <cstring>
#include <string>

namespace Zandrel {

void TagText::assign(std::string_view text) {
    if (text == view())
        return;
    // The text may lie in this one's own part.
    TagText placed(text);
    if (isOutside())
        freeOutside();
    std::memcpy(m_bytes, placed.m_bytes, sizeof(m_bytes));
    // Marks `placed` as inside, so that its destructor leaves the part that now belongs to this
    // one.
    placed.m_bytes[kMarker] = 0;
}

void TagText::eraseFound(char c) {
    std::string kept(view());
    std::erase(kept, c);
    assign(kept);
}

void TagText::placeOutside(std::string_view text) {
    // With 8-byte sizes, a 15-byte text takes 8 + 15 + 1 = 24 bytes.
    const std::size_t size = text.size();
    auto* part = static_cast<std::byte*>(treememory::allocate(partSize(size), treememory::Kind::Structure));
    std::memcpy(part, &size, sizeof(size));
    char* data = reinterpret_cast<char*>(part + sizeof(size));
    std::memcpy(data, text.data(), size);
    data[size] = '\0';
    std::memcpy(m_bytes, &part, sizeof(part));
    m_bytes[kMarker] = static_cast<char>(kOutside);
}

void TagText::freeOutside() noexcept {
    treememory::deallocate(outsidePart(), partSize(size()));
}

} // namespace Zandrel
