#pragma once

#include "compress/HuffmanDecodeTable.h"

namespace Zandrel {

class InflateInput;

/// The two codes in which a compressed block is written.
struct InflateCodes {
    /// Those of every fixed block; built once.
    static const InflateCodes& fixed();

    /// Takes the codes from the header of a dynamic block. False when that is damaged or cut off.
    [[nodiscard]] bool read(InflateInput& input);

    HuffmanDecodeTable<deflate::kLiteralSymbols, 11> literals; ///< also lengths and the end of the block
    HuffmanDecodeTable<deflate::kDistanceSymbols, 9> distances;
};

} // namespace Zandrel
