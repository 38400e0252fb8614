#pragma once

#include "zip/exe/IconFile.h"

namespace Zandrel {

/// Makes the resources of a program's icon from an .ico file.
class IconResource {
public:
    /// Appends an icon group with as many entries as the file has images. Only the first image goes into a program,
    /// so every entry describes that one, as icon number 1.
    static void buildGroup(const IconFile& file, DataBuffer& out);

    [[nodiscard]] static bool getImageData(const IconFile& file, std::uint32_t index, DataBuffer& out) {
        return file.getImageData(index, out);
    }
};

} // namespace Zandrel
