#pragma once

#include <cstddef>
#include <string_view>

namespace Zandrel::utf8 {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr std::size_t kMaxSequenceSize = 4;

constexpr bool isSurrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

constexpr bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

/// Writes a code point of at most 21 bits at `out`, which has room for it, and gives the number of bytes.
/// A surrogate is written like any other value: what to do about one is the caller's decision.
template <class Byte>
constexpr std::size_t encode(char32_t codePoint, Byte* out) {
    const auto continuation = [codePoint](int shift) { return static_cast<Byte>(0x80 | (codePoint >> shift & 0x3F)); };
    if (codePoint < 0x80) {
        out[0] = static_cast<Byte>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<Byte>(0xC0 | codePoint >> 6);
        out[1] = continuation(0);
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<Byte>(0xE0 | codePoint >> 12);
        out[1] = continuation(6);
        out[2] = continuation(0);
        return 3;
    }
    out[0] = static_cast<Byte>(0xF0 | codePoint >> 18);
    out[1] = continuation(12);
    out[2] = continuation(6);
    out[3] = continuation(0);
    return 4;
}

/// Appends a code point, as `encode` writes it, to a `std::string`, a `StringBuffer` or a `DataBuffer`.
template <class Buffer>
void append(Buffer& out, char32_t codePoint) {
    char bytes[kMaxSequenceSize];
    out.append(std::string_view(bytes, encode(codePoint, bytes)));
}

} // namespace Zandrel::utf8
