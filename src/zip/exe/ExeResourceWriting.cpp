// Rebuilding the resource section from the tree.

#include "base/LittleEndianFields.h"
#include "base/LogBase.h"
#include "base/RoundUp.h"
#include "foundation/FileSys.h"
#include "zip/exe/ByteRange.h"
#include "zip/exe/ExeOutput.h"
#include "zip/exe/ExeResource.h"

namespace Zandrel {
namespace {

constexpr std::uint64_t kDataAlignment = 8;
constexpr std::uint8_t kSectionFiller = 'X';
constexpr std::size_t kCopyChunkSize = 64 * 1024;

/// Calls `visit` for each node before its children, for as long as that gives true.
template <class Node, class Visit>
bool visitAll(Node& node, const Visit& visit) {
    const auto visitBelow = [&](const auto& child) { return visitAll<Node>(*child, visit); };
    return visit(node) && std::ranges::all_of(node.getNamedChildren(), visitBelow) &&
           std::ranges::all_of(node.getNumberedChildren(), visitBelow);
}

/// A node that was added has zeros in place of the fields that were read.
void appendKept(DataBuffer& out, ByteView kept, std::size_t size) {
    out.append(kept);
    for (std::size_t i = kept.size(); i < size; ++i)
        out.appendChar(0);
}

bool copyFile(const std::string& path, std::uint32_t size, ExeOutput& out, LogBase& log) {
    platform::File file = FileSys::openForRead(XString::fromUtf8(path), log);
    if (file.size() != size)
        return false;
    std::vector<std::uint8_t> buffer(kCopyChunkSize);
    for (std::size_t left = size; left > 0;) {
        const ByteSpan chunk = ByteSpan(buffer).first(std::min(left, buffer.size()));
        if (file.read(chunk) != chunk.size() || !out.write(chunk))
            return false;
        left -= chunk.size();
    }
    return true;
}

} // namespace

std::optional<std::uint32_t> ExeResource::computeSize(LogBase& log) {
    if (!visitAll(*this, [&](ExeResource& node) { return node.measureData(log); }))
        return std::nullopt;

    std::uint64_t end = 0;
    const auto reserve = [&](std::uint32_t& offset, std::uint64_t size) {
        offset = static_cast<std::uint32_t>(end);
        end += size;
        return end < kOffsetMark;
    };
    const auto placeTable = [&](ExeResource& node) {
        const std::size_t size = kTableHeaderSize + kTableEntrySize * (node.m_named.size() + node.m_numbered.size());
        return std::max(node.m_named.size(), node.m_numbered.size()) <= UINT16_MAX &&
               (!node.m_isDirectory || reserve(node.m_recordOffset, size));
    };
    const auto placeDataEntry = [&](ExeResource& node) {
        return node.m_isDirectory || reserve(node.m_recordOffset, kDataEntrySize);
    };
    const auto placeName = [&](ExeResource& node) {
        return node.m_nameUnits.size() / sizeof(char16_t) <= UINT16_MAX &&
               (!node.m_isNamed || reserve(node.m_nameOffset, sizeof(std::uint16_t) + node.m_nameUnits.size()));
    };
    const auto placeData = [&](ExeResource& node) {
        return node.m_isDirectory || reserve(node.m_dataOffset, roundUp(end + node.m_dataSize, kDataAlignment) - end);
    };

    if (visitAll(*this, placeTable) && visitAll(*this, placeDataEntry) && visitAll(*this, placeName) &&
        visitAll(*this, placeData))
        return static_cast<std::uint32_t>(end);
    log.logError("The resources are too large for an executable");
    return std::nullopt;
}

/// A size beyond 32 bits is kept as the largest one, which no tree can hold either.
bool ExeResource::measureData(LogBase& log) {
    const auto size = m_filePath ? FileSys::getFileSizeUtf8(m_filePath->c_str(), log)
                                 : static_cast<std::uint32_t>(std::min<std::size_t>(m_data.size(), UINT32_MAX));
    m_dataSize = size.value_or(0);
    return size.has_value();
}

bool ExeResource::writeSection(ExeOutput& out, std::uint32_t alignment, std::uint32_t address, LogBase& log) const {
    const std::uint64_t start = out.position();
    const auto fill = [&](std::uint64_t unit, std::uint8_t filler) {
        return out.fillTo(start + roundUp(out.position() - start, unit), filler);
    };
    const auto writeTable = [&](const ExeResource& node) {
        return !node.m_isDirectory || out.write(node.table().view());
    };
    const auto writeDataEntry = [&](const ExeResource& node) {
        return node.m_isDirectory || out.write(node.dataEntry(address).view());
    };
    const auto writeName = [&](const ExeResource& node) {
        return !node.m_isNamed || out.write(node.nameString().view());
    };
    const auto writeLeaf = [&](const ExeResource& node) {
        return node.m_isDirectory || (node.writeData(out, log) && fill(kDataAlignment, 0));
    };

    return visitAll(*this, writeTable) && visitAll(*this, writeDataEntry) && visitAll(*this, writeName) &&
           visitAll(*this, writeLeaf) && fill(alignment, kSectionFiller);
}

DataBuffer ExeResource::table() const {
    DataBuffer record;
    appendKept(record, m_keptFields, kTableHeaderSize - 2 * sizeof(std::uint16_t));
    appendLittle(record, static_cast<std::uint16_t>(m_named.size()), static_cast<std::uint16_t>(m_numbered.size()));
    for (const Children* list : {&m_named, &m_numbered}) {
        for (const auto& child : *list) {
            const std::uint32_t label = child->m_isNamed ? child->m_nameOffset | kOffsetMark : child->m_id;
            appendLittle(record, label, child->m_recordOffset | (child->m_isDirectory ? kOffsetMark : 0));
        }
    }
    return record;
}

DataBuffer ExeResource::dataEntry(std::uint32_t sectionAddress) const {
    DataBuffer record;
    appendLittle(record, sectionAddress + m_dataOffset, m_dataSize);
    appendKept(record, m_keptFields, kDataEntrySize - record.getSize());
    return record;
}

DataBuffer ExeResource::nameString() const {
    DataBuffer record;
    appendLittle(record, static_cast<std::uint16_t>(m_nameUnits.size() / sizeof(char16_t)));
    record.append(m_nameUnits);
    return record;
}

bool ExeResource::writeData(ExeOutput& out, LogBase& log) const {
    return m_filePath ? copyFile(*m_filePath, m_dataSize, out, log) : out.write(m_data);
}

} // namespace Zandrel
