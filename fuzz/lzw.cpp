// The expander survives any bytes, and gives back whatever the compressor was given.

#include "Require.h"
#include "base/DataBuffer.h"
#include "base/MemoryDataSource.h"
#include "base/OutputDataBuffer.h"
#include "compress/ClsZ.h"

using namespace Zandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DataBuffer input(ByteView(data, size));
    DataBuffer expanded;
    MemoryDataSource source(input.view());
    OutputDataBuffer out(&expanded);
    // Random bytes are seldom a valid stream, so either result is accepted here; the call only has
    // to return.
    static_cast<void>(ClsZ::expandStream(source, out, false));

    ClsZ z;
    DataBuffer compressed;
    DataBuffer restored;
    // One object does both directions, and each must report success for any input, an empty one
    // included.
    require(z.CompressMemory(input, compressed) && z.UncompressMemory(compressed, restored));
    require(restored.text() == input.text());
    return 0;
}
