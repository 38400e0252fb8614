// Where the sections go once the resources have changed their size.

#include "base/LogBase.h"
#include "base/RoundUp.h"
#include "zip/exe/ExeImage.h"

#include <bit>

namespace Zandrel {
namespace {

/// So many sections keep their headers, whatever they hold.
constexpr std::size_t kFixedSections = 2;

constexpr std::uint32_t kTreeAlignment = 8;
constexpr std::uint32_t kMaxAlignment = 64 * 1024;

bool isOrdinaryAlignment(std::uint32_t alignment) {
    return std::has_single_bit(alignment) && alignment >= kTreeAlignment && alignment <= kMaxAlignment;
}

/// The first free address and position behind the sections that it has passed.
struct Frontier {
    void pass(const ExeSection& section) {
        address = roundUp(std::uint64_t{section.address()} + section.extent(), header.sectionAlignment());
        position = roundUp(std::max(position, section.endInFile()), header.fileAlignment());
    }

    bool fitsFormat() const { return std::max(address, position) <= UINT32_MAX; }

    const ExeNtHeader& header;
    std::uint64_t position = 0;
    std::uint64_t address = 0;
};

} // namespace

std::optional<ExeImage::Layout> ExeImage::layoutSections(LogBase& log) {
    if (!hasOrdinaryLayout() || !hasOwnResourceSection()) {
        log.logError("The layout of the executable is not supported");
        return std::nullopt;
    }
    const auto treeSize = m_resources ? m_resources->computeSize(log) : 0U;
    if (!treeSize)
        return std::nullopt;

    Layout layout{m_ntHeader, m_sections};
    Frontier next{m_ntHeader, endOfHeaders()};
    for (const ExeSection& section : layout.sections.all().first(kFixedSections))
        next.pass(section);
    for (ExeSection& section : layout.sections.all().subspan(kFixedSections)) {
        if (section.holdsResources()) {
            section.setVirtualSize(static_cast<std::uint32_t>(roundUp(*treeSize, kTreeAlignment)));
            section.setRawSize(static_cast<std::uint32_t>(roundUp(*treeSize, m_ntHeader.sectionAlignment())));
        }
        section.setAddress(static_cast<std::uint32_t>(next.address));
        if (section.isInFile())
            section.setPosition(static_cast<std::uint32_t>(next.position));
        next.pass(section);
        if (!next.fitsFormat()) {
            log.logError("The executable would be too large");
            return std::nullopt;
        }
    }
    layout.ntHeader.setImageSize(static_cast<std::uint32_t>(next.address));
    moveDirectories(layout);
    layout.ntHeader.setSymbolTablePosition(movedBehindSections(m_ntHeader.symbolTablePosition(), layout));
    return layout;
}

/// Each section follows the one before it: without a gap in memory, which closing up would shift code across, and
/// without overlap in the file.
bool ExeImage::hasOrdinaryLayout() const {
    const auto sections = m_sections.all();
    if (m_dosHeader.ntHeaderPosition() < ExeDosHeader::kSize || sections.size() < kFixedSections ||
        !sections.front().isInFile() || !isOrdinaryAlignment(m_ntHeader.sectionAlignment()) ||
        !isOrdinaryAlignment(m_ntHeader.fileAlignment()))
        return false;

    Frontier next{m_ntHeader, endOfHeaders(), sections.front().address()};
    for (const ExeSection& section : sections) {
        if (section.address() != next.address || (section.isInFile() && section.position() < next.position))
            return false;
        next.pass(section);
    }
    return next.fitsFormat();
}

/// The section is rebuilt from the tree alone, so anything else in it would be lost.
bool ExeImage::hasOwnResourceSection() const {
    const auto sections = m_sections.all();
    const auto count = std::ranges::count_if(sections, &ExeSection::holdsResources);
    if (!m_resources || count != 1)
        return !m_resources && count == 0;

    const auto own = std::ranges::find_if(sections, &ExeSection::holdsResources);
    for (std::size_t i = 0; i < m_ntHeader.directoryCount(); ++i) {
        if (i != ExeNtHeader::kResourceDirectory && i != ExeNtHeader::kCertificateDirectory &&
            own->contains(m_ntHeader.directoryAddress(i)))
            return false;
    }
    return own >= sections.begin() + kFixedSections && own->isInFile() && own->extent() != 0 &&
           own->address() == m_ntHeader.directoryAddress(ExeNtHeader::kResourceDirectory);
}

void ExeImage::moveDirectories(Layout& layout) const {
    for (std::size_t i = 0; i < m_ntHeader.directoryCount(); ++i) {
        const std::uint32_t old = m_ntHeader.directoryAddress(i);
        std::uint64_t moved = old;
        if (i == ExeNtHeader::kCertificateDirectory)
            moved = movedBehindSections(old, layout);
        else if (const ExeSection* section = m_sections.containing(old); section && old != 0) {
            const auto index = static_cast<std::size_t>(section - m_sections.all().data());
            moved = layout.sections.all()[index].address() + (old - section->address());
        }
        layout.ntHeader.setDirectoryAddress(i, static_cast<std::uint32_t>(moved));
    }
}

/// What was appended to the sections follows them wherever they end. Any other position stays.
std::uint32_t ExeImage::movedBehindSections(std::uint32_t position, const Layout& layout) const {
    if (position == 0 || position < m_sections.endInFile())
        return position;
    return static_cast<std::uint32_t>(layout.sections.endInFile() + (position - m_sections.endInFile()));
}

} // namespace Zandrel
