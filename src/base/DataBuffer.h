#pragma once

#include "base/ValidityMark.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace Zandrel {

class BSTR;
class LogBase;
class SAFEARRAY;
class StringBuffer;
class XString;
struct VARIANT;

/// How data is filled up to whole 16-byte cipher blocks, with 1 to 16 bytes. Any other number means no padding.
enum class PaddingScheme {
    Pkcs7 = 0,           ///< every byte holds the count
    RandomThenCount = 1, ///< only the last byte does
    Random = 2,          ///< none does, so it cannot be removed
};

/// A growable block of bytes, its own or borrowed.
///
/// A negative index or count does nothing, and arguments may point into the buffer itself. Pointers and views that it
/// hands out last until its next change. A size that cannot be held throws `std::bad_alloc` and changes nothing.
class DataBuffer {
public:
    struct FreeBlock {
        void operator()(std::uint8_t* block) const { std::free(block); }
    };

    /// A block that can change hands.
    using Block = std::unique_ptr<std::uint8_t[], FreeBlock>;

    /// A zeroed block.
    static Block allocateBlock(std::size_t size);

    DataBuffer() = default;
    explicit DataBuffer(ByteView bytes) { append(bytes); }
    explicit DataBuffer(std::string_view bytes) { append(bytes); }
    DataBuffer(Block block, std::size_t size) { adoptData(std::move(block), size); }

    /// Empty, with `capacity` zeroed bytes of room.
    explicit DataBuffer(std::size_t capacity);

    DataBuffer(const DataBuffer& other) : DataBuffer(other.view()) {}
    DataBuffer(DataBuffer&& other) noexcept { takeFrom(other); }
    DataBuffer& operator=(const DataBuffer& other);
    DataBuffer& operator=(DataBuffer&& other) noexcept;
    ~DataBuffer() { clearAndFree(); }

    // Ownership

    void adoptData(Block block, std::size_t size);

    /// Reads and writes the lender's block in place, until growth moves the bytes to a block of the buffer's own.
    void borrowData(ByteSpan block);

    /// Each leaves its source empty. `takeFromOrClear` clears for null.
    void takeFrom(DataBuffer& other) noexcept;
    void takeFromOrClear(DataBuffer* other);
    void takeStringBuffer(StringBuffer& source);

    /// Hands the block over (a copy, when it is borrowed) and leaves the buffer without one.
    Block releaseData();

    /// Ends a borrowing. A block of the buffer's own is freed.
    void dropData() { clearAndFree(); }

    /// Keeps the block.
    void clear() { setSize(0); }
    void clearAndFree() noexcept;

    // Access

    std::size_t getSize() const { return m_size; }
    std::size_t getCapacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    ByteView view() const { return {getData(), m_size}; }
    ByteSpan span() { return {getData(), m_size}; }
    std::string_view text() const { return asText(view()); }

    /// Null while there is no block.
    std::uint8_t* getData() { return checkedData(); }
    const std::uint8_t* getData() const { return checkedData(); }

    /// Never null: where there is no block, a small zeroed one is made.
    std::uint8_t* ensureData();

    /// Null when there is no such byte.
    std::uint8_t* getDataAt(std::ptrdiff_t index) { return hasIndex(index) ? getData() + index : nullptr; }
    const std::uint8_t* getDataAt(std::ptrdiff_t index) const { return hasIndex(index) ? getData() + index : nullptr; }

    /// 0 when there is no such byte.
    std::uint8_t byteAt(std::ptrdiff_t index) const { return hasIndex(index) ? getData()[index] : 0; }
    std::uint8_t firstByte() const { return byteAt(0); }
    std::uint8_t lastByte() const { return empty() ? 0 : view().back(); }

    bool containsByte(std::uint8_t byte) const;
    bool is7bit() const;

    /// Whether there are bytes and, read as UTF-16LE, every unit is below 256.
    bool isUtf16Latin1() const;

    /// Appends two upper-case digits for each byte to `out`.
    void toHexString(StringBuffer& out) const;

    // Writing into reserved room

    /// All the room behind the content, at least `minSize` bytes, uninitialised. Write into it, then `commit`.
    ByteSpan room(std::size_t minSize) {
        m_validity.check();
        if (minSize > m_capacity - m_size)
            growBy(minSize);
        return {m_data + m_size, m_capacity - m_size};
    }

    /// Adds the first `count` bytes of the room to the content.
    void commit(std::size_t count) { setSize(m_size + std::min(count, m_capacity - m_size)); }

    /// Calls `write` with a `ByteSpan` of `maxSize` bytes of room, and commits as many as it returns.
    /// The content may move first, so `write` must not read earlier views of it.
    template <class Writer>
    void appendWith(std::size_t maxSize, Writer&& write) {
        commit(std::forward<Writer>(write)(room(maxSize).first(maxSize)));
    }

    void ensureCapacity(std::size_t capacity);
    void minimizeMemory();

    /// At most the capacity. Bytes that this uncovers hold whatever was written there.
    void setSize(std::size_t size) {
        m_validity.check();
        m_size = std::min(size, m_capacity);
    }

    // Appending

    void append(ByteView bytes) {
        m_validity.check();
        if (bytes.empty())
            return;
        if (bytes.size() > m_capacity - m_size)
            bytes = growToAppend(bytes);
        std::memmove(m_data + m_size, bytes.data(), bytes.size());
        m_size += bytes.size();
    }

    void appendChar(std::uint8_t byte) {
        const std::size_t size = m_size;
        room(1)[0] = byte;
        m_size = size + 1;
    }

    void append(std::string_view bytes) { append(asBytes(bytes)); }
    void appendExact(ByteView bytes) { append(bytes); }
    void appendBuffer(const DataBuffer& other) { append(other.view()); }
    void appendStringBuffer(const StringBuffer& source);

    /// These append UTF-16LE; only `appendUnicodeZ` adds a terminator, even for null.
    void appendUtf16(std::u16string_view units);
    void appendUnicodeZ(const char16_t* units);
    void appendBstr(const BSTR& units);

    void appendSafeArray(const SAFEARRAY& array);

    // Replacing and editing. Counts are cut to what exists.

    /// These leave the buffer with a block of its own, so a lender's bytes are not overwritten.
    void setData(ByteView bytes);
    void copyFrom(const DataBuffer& other) { setData(other.view()); }

    void shorten(std::ptrdiff_t count);
    void removeFront(std::ptrdiff_t count) { removeRange(0, count); }
    void removeRange(std::ptrdiff_t start, std::ptrdiff_t count);
    void replaceByte(std::uint8_t from, std::uint8_t to);

    /// From UTF-16LE units below 256 to bytes, and back.
    void dropOddBytes();
    void widenTo16();

    // Cipher padding. An unknown scheme changes nothing.

    void appendPadding(PaddingScheme scheme);
    void setWithPadding(const DataBuffer& source, PaddingScheme scheme);

    /// Trusts the last byte and examines no other, so it is no test of a key or of the data.
    void removePadding(PaddingScheme scheme);

    // Files, defined in "foundation/DataBufferFiles.cpp". A narrow path is ANSI unless named otherwise.
    // Loading replaces the content, puts four zero bytes behind it, and refuses a file of 4 GiB or more.

    [[nodiscard]] bool loadFileUtf8(const char* path, LogBase& log);
    [[nodiscard]] bool loadFileAnsi(const char* path, LogBase& log);
    [[nodiscard]] bool loadFileW(const char16_t* path, LogBase& log);
    [[nodiscard]] bool loadFileX(const XString& path, LogBase& log);

    /// The first `count` bytes. A shorter file gives false, and zeros in place of the missing bytes.
    [[nodiscard]] bool loadFileHeader(const char* path, int count, LogBase& log);

    /// Reads a file that begins with the size of its header block: 32 bits, little-endian, counting themselves, from
    /// 5 to `maxHeader`. `header` receives the rest of that block, and this buffer (empty on failure) what follows.
    [[nodiscard]] bool loadFileWithHeader(const XString& path, DataBuffer& header, int maxHeader, LogBase& log);
    [[nodiscard]] bool loadFileWithHeader(const char* path, DataBuffer& header, int maxHeader, LogBase& log);

    /// Reads only the header block of such a file, its size field included.
    [[nodiscard]] bool loadFileWithHeaderNoMax(const XString& path, int maxHeader, LogBase& log);
    [[nodiscard]] bool loadFileWithHeaderNoMax(const char* path, int maxHeader, LogBase& log);

    [[nodiscard]] bool saveToFileUtf8(const char* path, LogBase& log) const;
    [[nodiscard]] bool saveToFileAnsi(const char* path, LogBase& log) const;

    // Text and automation values, defined in "foundation/BufferAutomation.cpp"

    /// These read the content as UTF-16LE and replace the content of `out`.
    void utf16ToAnsiSb(StringBuffer& out) const;
    void utf16ToUtf8Sb(StringBuffer& out) const;

    /// For ANSI content.
    BSTR toBstr() const;
    void setFromBstr(const BSTR& units);

    /// An array of bytes, or `VT_NULL` for none. The range is cut to what exists.
    void toVariant(VARIANT& out) const { rangeToVariant(out, 0, m_size); }
    void rangeToVariant(VARIANT& out, std::size_t offset, std::size_t count) const;

    /// A string as UTF-16LE, an integer or truth value, an array's raw data or an object's default value.
    /// Only an array of variants that is given by reference is appended element by element.
    void appendVariant(const VARIANT& value);
    void appendVariantFlagText(const VARIANT& value, bool& isText);
    void appendVariantArray(const SAFEARRAY& array);

private:
    std::uint8_t* checkedData() const {
        m_validity.check();
        return m_data;
    }

    bool hasIndex(std::ptrdiff_t index) const { return index >= 0 && static_cast<std::size_t>(index) < m_size; }
    bool owns(const std::uint8_t* byte) const;
    void growBy(std::size_t count);
    void reallocate(std::size_t capacity);

    /// Makes room for `bytes`, and gives their place afterwards: they move if they are the buffer's own.
    ByteView growToAppend(ByteView bytes);

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_borrowed = false;
    ValidityMark<219> m_validity;
};

} // namespace Zandrel
