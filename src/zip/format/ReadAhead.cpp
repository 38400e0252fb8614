#include "zip/format/ReadAhead.h"

#include "foundation/MemoryData.h"
#include "platform/Endian.h"

namespace Zandrel {
namespace {

constexpr std::size_t kWindowSize = 16'384;

} // namespace

std::optional<ByteView> ReadAhead::bytesAt(std::uint64_t offset, std::size_t count) {
    const ByteView window = windowFrom(offset, count);
    return window.size() >= count ? std::optional(window.first(count)) : std::nullopt;
}

std::optional<std::uint32_t> ReadAhead::wordAt(std::uint64_t offset) {
    const auto bytes = bytesAt(offset, sizeof(std::uint32_t));
    return bytes ? std::optional(loadLittle<std::uint32_t>(bytes->data())) : std::nullopt;
}

std::optional<std::uint64_t> ReadAhead::find(SignatureSearch search, std::uint64_t start) {
    while (true) {
        const ByteView window = windowFrom(start, SignatureSearch::kSize);
        if (window.size() < SignatureSearch::kSize)
            return std::nullopt;
        if (const auto at = search.in(window))
            return start + *at;
        start += window.size() - (SignatureSearch::kSize - 1);
    }
}

ByteView ReadAhead::windowFrom(std::uint64_t offset, std::size_t count) {
    if (offset < m_windowOffset || offset + count > m_windowOffset + m_window.size()) {
        std::size_t got = 0;
        const std::uint8_t* bytes = m_source.getBytesUpTo(offset, std::max(count, kWindowSize), got);
        m_window = bytes ? ByteView(bytes, got) : ByteView();
        m_windowOffset = offset;
    }
    return m_window.subspan(offset - m_windowOffset);
}

} // namespace Zandrel
