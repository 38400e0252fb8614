#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace Zandrel {

/// A writer with a position, which can go back and overwrite. This class itself writes nothing.
class Output {
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    virtual ~Output() = default;

    [[nodiscard]] virtual bool seekToEnd() { return true; }

    /// `position` counts from the start. A write beyond the end fills the gap with zeros.
    [[nodiscard]] virtual bool seek(std::uint64_t /*position*/) { return true; }

    virtual std::uint64_t tell() const { return 0; }

    /// Gives the number of bytes written. Fewer than all of them means that the write failed.
    [[nodiscard]] virtual std::size_t write(ByteView /*data*/) { return 0; }

    /// False when the write failed or fell short.
    [[nodiscard]] bool writeAll(ByteView data) { return write(data) == data.size(); }
};

} // namespace Zandrel
