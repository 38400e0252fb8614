#pragma once

#include "base/ZandrelObject.h"
#include "platform/Endian.h"
#include "zip/exe/ByteRange.h"

#include <algorithm>
#include <array>
#include <vector>

// Copies of the headers of a PE32 image. Each keeps all its bytes, and names the fields that editing needs.
// An address is relative to the loaded image; a position counts from the start of the file.
namespace Zandrel {

template <std::size_t Size>
class ExeHeaderCopy {
public:
    static constexpr std::size_t kSize = Size;

    /// False, with nothing changed, unless the whole header lies in `file`.
    [[nodiscard]] bool load(ByteView file, std::uint64_t position) {
        const auto source = rangeOf(file, position, Size);
        if (source)
            std::ranges::copy(*source, m_bytes.begin());
        return source.has_value();
    }

    ByteView bytes() const { return m_bytes; }

protected:
    std::uint16_t get16(std::size_t offset) const { return loadLittle<std::uint16_t>(&m_bytes[offset]); }
    std::uint32_t get32(std::size_t offset) const { return loadLittle<std::uint32_t>(&m_bytes[offset]); }
    void set32(std::size_t offset, std::uint32_t value) { storeLittle(&m_bytes[offset], value); }

private:
    std::array<std::uint8_t, Size> m_bytes{};
};

class ExeDosHeader : public ExeHeaderCopy<64> {
public:
    static constexpr std::string_view kSignature = "MZ";

    std::uint32_t ntHeaderPosition() const { return get32(60); }
};

/// The signature, the file header and the optional header, which ends with the data directories.
class ExeNtHeader : public ExeHeaderCopy<248> {
public:
    static constexpr std::size_t kResourceDirectory = 2;
    static constexpr std::size_t kCertificateDirectory = 4; ///< the only one that holds a position, not an address

    /// Whether the optional header has the 32-bit form. Nothing below means anything unless it has.
    bool isPe32() const;

    ByteView signature() const { return bytes().first(kFileHeader); }
    ByteView fileHeader() const { return bytes().subspan(kFileHeader, kOptionalHeader - kFileHeader); }
    ByteView optionalHeader() const { return bytes().first(sizeInFile()).subspan(kOptionalHeader); }

    /// The section table follows so many bytes.
    std::size_t sizeInFile() const { return kOptionalHeader + get16(kFileHeader + 16); }

    std::uint16_t sectionCount() const { return get16(kFileHeader + 2); }

    /// A position, or 0 when there is no COFF symbol table. Some linkers put one behind the sections.
    std::uint32_t symbolTablePosition() const { return get32(kFileHeader + 8); }
    void setSymbolTablePosition(std::uint32_t position) { set32(kFileHeader + 8, position); }
    std::uint32_t sectionAlignment() const { return get32(kOptionalHeader + 32); }
    std::uint32_t fileAlignment() const { return get32(kOptionalHeader + 36); }
    std::uint32_t imageSize() const { return get32(kImageSize); }
    void setImageSize(std::uint32_t size) { set32(kImageSize, size); }

    std::size_t directoryCount() const;

    /// 0 for a directory that is unused or missing.
    std::uint32_t directoryAddress(std::size_t index) const;

    /// `index` is below `directoryCount`.
    void setDirectoryAddress(std::size_t index, std::uint32_t address);

private:
    static constexpr std::size_t kFileHeader = 4;
    static constexpr std::size_t kOptionalHeader = 24;
    static constexpr std::size_t kImageSize = kOptionalHeader + 56;
    static constexpr std::size_t kDirectoryCount = kOptionalHeader + 92;
    static constexpr std::size_t kDirectories = kOptionalHeader + 96;
    static constexpr std::size_t kDirectorySize = 8;
};

class ExeSection : public ZandrelObject, public ExeHeaderCopy<40> {
public:
    static constexpr std::string_view kResourceName = ".rsrc";

    std::string_view name() const;
    bool holdsResources() const { return name() == kResourceName; }

    std::uint32_t virtualSize() const { return get32(kVirtualSize); }
    std::uint32_t address() const { return get32(kAddress); }
    std::uint32_t rawSize() const { return get32(kRawSize); }
    std::uint32_t position() const { return get32(kPosition); }

    void setVirtualSize(std::uint32_t size) { set32(kVirtualSize, size); }
    void setAddress(std::uint32_t value) { set32(kAddress, value); }
    void setRawSize(std::uint32_t size) { set32(kRawSize, size); }
    void setPosition(std::uint32_t value) { set32(kPosition, value); }

    /// Its size when loaded. Some linkers leave the virtual size 0.
    std::uint32_t extent() const { return virtualSize() != 0 ? virtualSize() : rawSize(); }
    bool contains(std::uint32_t value) const { return value >= address() && value - address() < extent(); }

    /// Uninitialised data has no bytes in the file.
    bool isInFile() const { return position() != 0; }
    std::uint64_t endInFile() const { return isInFile() ? std::uint64_t{position()} + rawSize() : 0; }

private:
    static constexpr std::size_t kVirtualSize = 8;
    static constexpr std::size_t kAddress = 12;
    static constexpr std::size_t kRawSize = 16;
    static constexpr std::size_t kPosition = 20;
};

class ExeSectionTable {
public:
    /// The most that the format's loaders take.
    static constexpr std::size_t kMaxCount = 96;

    /// False for too many sections, and unless their headers and their data all lie in `file`.
    [[nodiscard]] bool load(ByteView file, std::uint64_t position, std::size_t count);

    std::size_t getCount() const { return m_sections.size(); }

    /// Null when there is no such section.
    const ExeSection* getSectionHeader(std::size_t index) const {
        return index < getCount() ? &m_sections[index] : nullptr;
    }

    std::span<const ExeSection> all() const { return m_sections; }
    std::span<ExeSection> all() { return m_sections; }

    /// The first section that contains the address, or null.
    const ExeSection* containing(std::uint32_t address) const;

    /// Nothing for an address that no section contains.
    std::optional<std::uint64_t> positionOf(std::uint32_t address) const;

    /// As `positionOf`, but any other address from the resource section on is counted from that section.
    std::optional<std::uint64_t> positionOfResourceData(std::uint32_t address) const;

    /// Where the data of the sections ends, and whatever was appended to the program begins.
    std::uint64_t endInFile() const;

private:
    std::vector<ExeSection> m_sections;
};

} // namespace Zandrel
