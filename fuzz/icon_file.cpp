#include "Require.h"
#include "zip/exe/IconResource.h"

using namespace Zandrel;

/// A file that loads has every image that it lists, and one that does not has none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    IconFile file;
    const bool loaded = file.load(DataBuffer(ByteView(bytes, size)));
    const std::uint32_t count = file.getImageCount();
    require(loaded || count == 0);

    DataBuffer image;
    for (std::uint32_t i = 0; i < count; ++i)
        require(IconResource::getImageData(file, i, image) && image.getSize() == file.getEntry(i)->imageSize);
    require(!file.getEntry(count) && !file.getImageData(count, image));

    DataBuffer group;
    IconResource::buildGroup(file, group);
    require(group.getSize() == 6 + 14 * count);
    return 0;
}
