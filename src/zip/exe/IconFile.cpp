#include "zip/exe/IconFile.h"

#include "base/LogBase.h"
#include "platform/Endian.h"
#include "zip/exe/ByteRange.h"

namespace Zandrel {
namespace {

constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

} // namespace

bool IconFile::load(const char* utf8Path) {
    LogNull quiet;
    DataBuffer content;
    const bool wasRead = content.loadFileUtf8(utf8Path, quiet);
    return load(wasRead ? std::move(content) : DataBuffer());
}

bool IconFile::load(DataBuffer content) {
    m_content = std::move(content);
    bool isWhole = m_content.getSize() >= kHeaderSize;
    for (std::uint32_t i = 0; isWhole && i < getImageCount(); ++i)
        isWhole = imageAt(i).has_value();
    if (!isWhole)
        m_content.clear();
    return isWhole;
}

std::uint32_t IconFile::getImageCount() const {
    return m_content.empty() ? 0 : loadLittle<std::uint16_t>(m_content.getData() + kCountOffset);
}

std::optional<IconFile::Entry> IconFile::getEntry(std::uint32_t index) const {
    const auto record = rangeOf(m_content.view(), kHeaderSize + index * kEntrySize, kEntrySize);
    if (index >= getImageCount() || !record)
        return std::nullopt;
    const std::uint8_t* bytes = record->data();
    return Entry{.width = bytes[0],
                 .height = bytes[1],
                 .colourCount = bytes[2],
                 .planes = loadLittle<std::uint16_t>(bytes + 4),
                 .bitsPerPixel = loadLittle<std::uint16_t>(bytes + 6),
                 .imageSize = loadLittle<std::uint32_t>(bytes + 8),
                 .imageOffset = loadLittle<std::uint32_t>(bytes + 12)};
}

bool IconFile::getImageData(std::uint32_t index, DataBuffer& out) const {
    const auto image = imageAt(index);
    out.setData(image.value_or(ByteView()));
    return image.has_value();
}

std::optional<ByteView> IconFile::imageAt(std::uint32_t index) const {
    const auto entry = getEntry(index);
    return entry ? rangeOf(m_content.view(), entry->imageOffset, entry->imageSize) : std::nullopt;
}

} // namespace Zandrel
