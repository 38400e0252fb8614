#pragma once

#include "platform/File.h"

#include <cstdint>
#include <optional>

namespace Zandrel {

class DataBuffer;
class LogBase;

/// Reads a file at any offset. Each read and search replaces the content of `out`, which is empty after a failure.
/// Memory is reserved only for bytes that the file has, so a length may come straight from hostile data.
class FileAccess {
public:
    /// Closes what was open, unless the name is empty.
    [[nodiscard]] bool openUtf8(const char* name, LogBase& log);
    void close() { m_file = {}; }

    std::optional<std::uint64_t> size() const { return m_file.size(); }

    [[nodiscard]] bool readExact(std::uint64_t offset, std::size_t count, DataBuffer& out) const;

    /// True also when the file ends first.
    [[nodiscard]] bool readUpTo(std::uint64_t offset, std::size_t count, DataBuffer& out) const;

    /// These move `position` on to the next four bytes that spell a signature, little-endian, and give those bytes.
    /// A failure leaves `position` alone.
    [[nodiscard]] bool findSignature(std::uint64_t& position, std::uint32_t signature, DataBuffer& out) const {
        return findEitherSignature(position, signature, signature, out);
    }
    [[nodiscard]] bool findEitherSignature(std::uint64_t& position, std::uint32_t first, std::uint32_t second,
                                           DataBuffer& out) const;

private:
    /// How many of the `count` bytes from `offset` exist.
    std::optional<std::size_t> available(std::uint64_t offset, std::size_t count) const;
    bool read(std::uint64_t offset, std::size_t count, DataBuffer& out) const;

    platform::File m_file;
};

} // namespace Zandrel
