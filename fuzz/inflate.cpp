// The decoder survives any bytes, and makes the same of them however they arrive.

#include "Require.h"
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "compress/Gzip.h"
#include "support/Deflating.h"

using namespace Zandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = asText({data, size});
    require(test::inflated(input) == test::inflatedInPieces(input, 1 + size % 40));

    LogNull log;
    DataBuffer plain;
    static_cast<void>(Gzip::unGzip(DataBuffer(input), plain, log));
    return 0;
}
