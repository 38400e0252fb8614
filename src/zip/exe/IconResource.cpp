#include "zip/exe/IconResource.h"

#include "base/LittleEndianFields.h"

namespace Zandrel {
namespace {

constexpr std::uint16_t kReservedWord = 0;
constexpr std::uint8_t kReservedByte = 0;
constexpr std::uint16_t kGroupOfIcons = 1;
constexpr std::uint16_t kIconId = 1;

} // namespace

void IconResource::buildGroup(const IconFile& file, DataBuffer& out) {
    const std::uint32_t count = file.getImageCount();
    const IconFile::Entry first = file.getEntry(0).value_or(IconFile::Entry());
    appendLittle(out, kReservedWord, kGroupOfIcons, static_cast<std::uint16_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        appendLittle(out, first.width, first.height, first.colourCount, kReservedByte, first.planes, first.bitsPerPixel,
                     first.imageSize, kIconId);
    }
}

} // namespace Zandrel
