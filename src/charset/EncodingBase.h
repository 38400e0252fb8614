#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

/// A codec: the loops that turn one encoding into UTF-16 units and back. It keeps no state between calls.
/// A loop stops before the first character that it cannot convert, and leaves that one to its caller.
class EncodingBase {
public:
    struct Progress {
        std::size_t read;
        std::size_t written;
    };

    static constexpr std::size_t kMaxBytesPerUnit = 3;

    /// Decodes the characters that start within the first `limit` bytes. `units` has room for `limit` + 1.
    virtual Progress decode(ByteView bytes, std::size_t limit, char16_t* units) const = 0;

    /// `bytes` has room for `maxBytesPerUnit` for each unit.
    virtual Progress encode(std::u16string_view units, std::uint8_t* bytes) const = 0;

    /// `kMaxBytesPerUnit` unless a unit may take more.
    virtual std::size_t maxBytesPerUnit() const { return kMaxBytesPerUnit; }

    /// How many of `bytes`, at which `decode` has stopped, an error action takes for one character: at least 1.
    virtual std::size_t invalidLength(ByteView bytes) const = 0;

    virtual bool isUtf8() const { return false; }

protected:
    ~EncodingBase() = default;
};

} // namespace Zandrel
