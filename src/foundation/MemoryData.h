#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "foundation/FileAccess.h"

#include <cstdint>
#include <optional>

namespace Zandrel {

/// Bytes at any offset, from a block of memory or from a file.
///
/// A pointer into a block lasts as long as the block. A file's bytes pass through one window, so a pointer to them
/// lasts only until the next operation on this object. Offsets and lengths may come straight from hostile data.
class MemoryData : public ZandrelObject {
public:
    /// Borrows the block.
    void setData(ByteView block);

    /// Takes the block over.
    void setData(DataBuffer&& block);

    /// With true, a borrowed block is replaced by a copy, so that its owner may free it. False never gives away a block
    /// that was taken over.
    void setOwnsData(bool owns);

    [[nodiscard]] bool openFile(const char* utf8Name, LogBase& log);

    /// The name of the file that was last opened.
    const char* getFilename() const { return m_filename.getString(); }

    /// Of the block, or of the file as it is now; 0 when that is unknown.
    std::uint64_t getSize() const { return m_isFile ? m_file.size().value_or(0) : m_block.size(); }

    /// Null unless all `count` bytes are there.
    const std::uint8_t* getBytes(std::uint64_t offset, std::size_t count);

    /// As many of the bytes as there are. `got` is 0 when there are none, or when they cannot be read.
    const std::uint8_t* getBytesUpTo(std::uint64_t offset, std::size_t count, std::size_t& got);

    /// These move `position` on to the next four bytes that spell a signature, little-endian, and point to them.
    /// Null when there are none.
    const std::uint8_t* findSignature(std::uint64_t& position, std::uint32_t signature) {
        return findEitherSignature(position, signature, signature);
    }
    const std::uint8_t* findEitherSignature(std::uint64_t& position, std::uint32_t first, std::uint32_t second);

    /// Closes the file, or lets go of the block.
    void clear();

private:
    bool windowHolds(std::uint64_t offset, std::size_t count) const;

    /// Records the outcome of filling the window, and gives its bytes or null.
    const std::uint8_t* moveWindow(bool filled, std::uint64_t offset);

    const std::uint8_t* findInBlock(std::uint64_t& position, std::uint32_t first, std::uint32_t second) const;

    bool m_isFile = false;
    ByteView m_block;
    DataBuffer m_ownBlock;

    FileAccess m_file;
    StringBuffer m_filename;
    DataBuffer m_window;
    std::optional<std::uint64_t> m_windowOffset;
};

} // namespace Zandrel
