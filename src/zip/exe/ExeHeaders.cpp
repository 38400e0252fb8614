#include "zip/exe/ExeHeaders.h"

namespace Zandrel {
namespace {

constexpr std::uint16_t kPe32Magic = 0x10B;

std::optional<std::uint64_t> positionIn(const ExeSection* section, std::uint32_t address) {
    if (!section || !section->isInFile() || address < section->address())
        return std::nullopt;
    return std::uint64_t{section->position()} + (address - section->address());
}

} // namespace

bool ExeNtHeader::isPe32() const {
    return get16(kOptionalHeader) == kPe32Magic && sizeInFile() >= kDirectories && sizeInFile() <= kSize;
}

std::size_t ExeNtHeader::directoryCount() const {
    return std::min<std::size_t>(get32(kDirectoryCount), (sizeInFile() - kDirectories) / kDirectorySize);
}

std::uint32_t ExeNtHeader::directoryAddress(std::size_t index) const {
    return index < directoryCount() ? get32(kDirectories + index * kDirectorySize) : 0;
}

void ExeNtHeader::setDirectoryAddress(std::size_t index, std::uint32_t address) {
    set32(kDirectories + index * kDirectorySize, address);
}

std::string_view ExeSection::name() const {
    const std::string_view padded = asText(bytes().first(kVirtualSize));
    return padded.substr(0, padded.find('\0'));
}

bool ExeSectionTable::load(ByteView file, std::uint64_t position, std::size_t count) {
    if (count > kMaxCount)
        return false;
    m_sections.resize(count);
    for (ExeSection& section : m_sections) {
        if (!section.load(file, position))
            return false;
        position += ExeSection::kSize;
    }
    return endInFile() <= file.size();
}

const ExeSection* ExeSectionTable::containing(std::uint32_t address) const {
    const auto found = std::ranges::find_if(m_sections, [&](const ExeSection& s) { return s.contains(address); });
    return found == m_sections.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> ExeSectionTable::positionOf(std::uint32_t address) const {
    return positionIn(containing(address), address);
}

std::optional<std::uint64_t> ExeSectionTable::positionOfResourceData(std::uint32_t address) const {
    if (const ExeSection* section = containing(address))
        return positionIn(section, address);
    const auto found = std::ranges::find_if(
        m_sections, [](const ExeSection& section) { return section.name().starts_with(ExeSection::kResourceName); });
    return positionIn(found == m_sections.end() ? nullptr : &*found, address);
}

std::uint64_t ExeSectionTable::endInFile() const {
    std::uint64_t end = 0;
    for (const ExeSection& section : m_sections)
        end = std::max(end, section.endInFile());
    return end;
}

} // namespace Zandrel
