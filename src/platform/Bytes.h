#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Zandrel {

/// Borrowed bytes, to be read.
using ByteView = std::span<const std::uint8_t>;

/// Borrowed bytes, to be written.
using ByteSpan = std::span<std::uint8_t>;

inline ByteView asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The view of a NUL-terminated string; null reads as empty.
constexpr std::string_view viewOf(const char* text) {
    return text ? text : "";
}

constexpr std::u16string_view viewOf(const char16_t* text) {
    return text ? text : u"";
}

} // namespace Zandrel
