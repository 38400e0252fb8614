#pragma once

#include "base/DataBuffer.h"

#include <optional>

namespace Zandrel {

/// An .ico file in memory: a directory of images, and their bytes.
class IconFile {
public:
    /// What the directory says of one image.
    struct Entry {
        std::uint8_t width = 0;
        std::uint8_t height = 0;
        std::uint8_t colourCount = 0;
        std::uint16_t planes = 0;
        std::uint16_t bitsPerPixel = 0;
        std::uint32_t imageSize = 0;
        std::uint32_t imageOffset = 0;
    };

    /// False, with nothing loaded, for a file that cannot be read or that ends before one of its entries or images.
    [[nodiscard]] bool load(const char* utf8Path);
    [[nodiscard]] bool load(DataBuffer content);

    std::uint32_t getImageCount() const;

    /// Nothing when there is no such image.
    std::optional<Entry> getEntry(std::uint32_t index) const;

    /// Replaces the content of `out`. False when there is no such image.
    [[nodiscard]] bool getImageData(std::uint32_t index, DataBuffer& out) const;

private:
    std::optional<ByteView> imageAt(std::uint32_t index) const;

    DataBuffer m_content;
};

} // namespace Zandrel
