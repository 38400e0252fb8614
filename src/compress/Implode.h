#pragma once

#include "platform/Bytes.h"

#include <cstdint>

namespace Zandrel {

class DataBuffer;
class DataSource;
class Output;

/// Decodes the data of a zip entry of method 6. `largeDictionary` is bit 1 of the entry's flags, `literalTree` bit 2.
///
/// The format marks neither its end nor damage, so only the entry's size and CRC tell whether the result is right.
/// A match that reaches back before the first byte copies zeros.
class Implode {
public:
    /// Borrowed.
    void setInput(ByteView data) { m_input = data; }

    /// Appends what the whole input decodes to. The padding of its last byte may add bytes, for the caller to cut off.
    void explode(bool largeDictionary, bool literalTree, DataBuffer& out) const;

    /// Writes the first `size` bytes that the source decodes to, in constant memory. Reads up to 64 KB ahead.
    /// False when the source ends too soon, or a read or write fails; `out` may then hold the start of the data.
    [[nodiscard]] static bool explodeSource(DataSource& source, bool largeDictionary, bool literalTree,
                                            std::uint64_t size, Output& out);

private:
    ByteView m_input;
};

} // namespace Zandrel
