#pragma once

#include "base/DataBuffer.h"
#include "base/RoundUp.h"
#include "crypto/cipher/CipherBlock.h"

namespace Zandrel {

struct CryptHeader;

/// A block of bytes for a cipher to work on. Its size is what the cipher takes, and its length is how much of that
/// means something. The length is only carried along: a header may claim one beyond the size.
class CipherData {
public:
    /// `count` rounded up to a multiple of 16.
    static constexpr std::size_t blockSizeFor(std::size_t count) { return roundUp(count, sizeof(CipherBlock)); }

    void clear() { *this = {}; }

    /// Null while there is no block.
    std::uint8_t* getData() { return m_block.getData(); }
    const std::uint8_t* getData() const { return m_block.getData(); }

    std::size_t getLength() const { return m_length; }
    std::size_t getSize() const { return m_size; }

    /// These allocate nothing.
    void setLength(std::size_t length) { m_length = length; }
    void setSize(std::size_t size) { m_size = size; }

    /// The bytes within the size, as far as the block has them.
    ByteView bytes() const { return m_block.view().first(std::min(m_size, m_block.getSize())); }
    ByteSpan bytes() { return m_block.span().first(std::min(m_size, m_block.getSize())); }

    // Ownership

    /// A zeroed block of `blockSizeFor(count)` bytes, and length 0.
    void allocate(std::size_t count);

    /// `size` is the length too.
    void adopt(DataBuffer::Block block, std::size_t size);

    /// Hands the block over, and is then clear.
    [[nodiscard]] DataBuffer::Block detach();

    /// Hands the block over with its length, which stays set.
    [[nodiscard]] DataBuffer::Block take(std::size_t& length);

    // Loading plain data, which zeros fill up to a multiple of 16. Each replaces the content; a failure clears it.

    void loadBytes(ByteView data);

    /// The path is UTF-8.
    [[nodiscard]] bool loadFile(const char* path, LogBase& log);

    /// As ANSI text.
    void loadText(const BSTR& text);
    void loadSafeArray(const SAFEARRAY& array);

    /// A text, an array or the default value of an object. Any other value counts as empty.
    void loadVariant(const VARIANT& value);

    // Loading framed data. The block is all that follows the header, and the length is the header's plain length.

    [[nodiscard]] bool loadWithHeader(const DataBuffer& framed, CryptHeader& header, LogBase& log);
    [[nodiscard]] bool loadFileWithHeader(const char* path, CryptHeader& header, LogBase& log);

private:
    void replace(DataBuffer block, std::size_t length);

    DataBuffer m_block;
    std::size_t m_length = 0;
    std::size_t m_size = 0;
};

} // namespace Zandrel
