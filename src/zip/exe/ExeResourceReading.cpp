// Reading a resource tree, none of whose offsets can be trusted.

#include "base/StringBuffer.h"
#include "zip/exe/ExeHeaders.h"
#include "zip/exe/ExeResource.h"

namespace Zandrel {
namespace {

/// Programs use three levels. A cycle has no end of them.
constexpr std::uint32_t kMaxLevel = 8;

/// Longer names are compared by so many bytes.
constexpr std::size_t kMaxComparedName = 499;

constexpr std::size_t kCountsOffset = 12;
constexpr std::size_t kCodePageOffset = 8;

} // namespace

struct ExeResource::Source {
    ByteView file;
    const ExeSectionTable& sections;
    ByteView tree; ///< from the root table to the end of the file

    /// As many as there is room for. Tables that are shared or overlap could otherwise multiply without bound.
    std::size_t entriesLeft = tree.size() / kTableEntrySize;
};

std::unique_ptr<ExeResource> ExeResource::readTree(ByteView file, const ExeSectionTable& sections,
                                                   std::uint64_t position) {
    if (position > file.size())
        return nullptr;
    Source source{file, sections, file.subspan(position)};
    auto root = std::make_unique<ExeResource>();
    return root->readTable(source, 0) ? std::move(root) : nullptr;
}

bool ExeResource::readTable(Source& source, std::uint32_t offset) {
    const auto header = rangeOf(source.tree, offset, kTableHeaderSize);
    if (!header || m_level >= kMaxLevel)
        return false;
    m_keptFields = header->first(kCountsOffset);

    const std::size_t namedCount = loadLittle<std::uint16_t>(header->data() + kCountsOffset);
    const std::size_t count = namedCount + loadLittle<std::uint16_t>(header->data() + kCountsOffset + 2);
    const auto entries = rangeOf(source.tree, offset + kTableHeaderSize, count * kTableEntrySize);
    if (!entries || count > source.entriesLeft)
        return false;
    source.entriesLeft -= count;

    for (std::size_t i = 0; i < count; ++i) {
        if (!addChild(i < namedCount ? m_named : m_numbered).readEntry(source, entries->subspan(i * kTableEntrySize)))
            return false;
        if (i < namedCount && !m_named.back()->m_isNamed)
            return false;
    }
    return true;
}

bool ExeResource::readEntry(Source& source, ByteView entry) {
    const auto label = loadLittle<std::uint32_t>(entry.data());
    const auto target = loadLittle<std::uint32_t>(entry.data() + sizeof label);
    m_isNamed = (label & kOffsetMark) != 0;
    m_isDirectory = (target & kOffsetMark) != 0;

    if (!m_isNamed)
        m_id = static_cast<std::uint16_t>(label);
    else if (!readName(source, label & ~kOffsetMark))
        return false;
    return m_isDirectory ? readTable(source, target & ~kOffsetMark) : readLeaf(source, target);
}

bool ExeResource::readName(const Source& source, std::uint32_t offset) {
    const auto length = rangeOf(source.tree, offset, sizeof(std::uint16_t));
    if (!length)
        return false;
    const std::size_t size = loadLittle<std::uint16_t>(length->data()) * sizeof(char16_t);
    const auto units = rangeOf(source.tree, offset + length->size(), size);
    if (!units)
        return false;
    m_nameUnits = *units;

    StringBuffer ansi;
    DataBuffer(units->first(std::min(size, kMaxComparedName * sizeof(char16_t)))).utf16ToAnsiSb(ansi);
    m_name = ansi.view().substr(0, kMaxComparedName);
    return true;
}

bool ExeResource::readLeaf(const Source& source, std::uint32_t offset) {
    const auto entry = rangeOf(source.tree, offset, kDataEntrySize);
    if (!entry)
        return false;
    m_keptFields = entry->subspan(kCodePageOffset);

    const auto address = loadLittle<std::uint32_t>(entry->data());
    const auto size = loadLittle<std::uint32_t>(entry->data() + sizeof address);
    const auto position = source.sections.positionOfResourceData(address);
    const auto data = position ? rangeOf(source.file, *position, size) : std::nullopt;
    m_data = data.value_or(ByteView());
    return m_data.size() == size;
}

} // namespace Zandrel
