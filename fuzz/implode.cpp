// The decoder survives any bytes, and makes the same of them in memory and as a stream. The first byte is the flags.

#include "compress/Implode.h"

#include "Require.h"
#include "base/DataBuffer.h"
#include "base/OutputDataBuffer.h"
#include "support/TricklingSource.h"

using namespace Zandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool largeDictionary = (data[0] & 2) != 0;
    const bool literalTree = (data[0] & 4) != 0;
    const ByteView input(data + 1, size - 1);

    Implode decoder;
    DataBuffer whole;
    decoder.setInput(input);
    decoder.explode(largeDictionary, literalTree, whole);

    // No more than the longest match can have come from missing bits.
    constexpr std::size_t kLongestMatch = 321;
    const std::size_t sure = whole.getSize() - std::min(whole.getSize(), kLongestMatch);
    test::TricklingSource source(input, 1 + size % 40);
    DataBuffer streamed;
    OutputDataBuffer out(&streamed);
    require(Implode::explodeSource(source, largeDictionary, literalTree, sure, out));
    require(streamed.text() == whole.text().substr(0, sure));
    return 0;
}
