// The streaming reader survives any bytes, and agrees with the reader of whole members wherever both succeed.

#include "compress/Gzip.h"

#include "Require.h"
#include "compress/ClsGzip.h"

using namespace Zandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DataBuffer member(ByteView(data, size));
    ClsGzip reader;
    DataBuffer streamed;
    if (!reader.UncompressMemory(member, streamed))
        return 0;

    LogNull log;
    DataBuffer whole;
    if (Gzip::unGzip(member, whole, log) && !whole.empty())
        require(whole.text() == streamed.text());

    // The fields that were read can be written again.
    DataBuffer rewritten;
    require(reader.CompressMemory({}, rewritten) && reader.UncompressMemory(rewritten, streamed));
    return 0;
}
