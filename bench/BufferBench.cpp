/*
 * Times the growth of a buffer that takes 20 KB pieces without a reserve, for `DataBuffer` and
 * `std::string` through one template.
 */
#include "base/DataBuffer.h"
#include "support/Comparison.h"
#include "support/TestData.h"

#include <string>

namespace Zandrel::bench {
namespace {

constexpr std::size_t kPieceSize = 20 * 1024;
// Rounds down: 268,435,456 / 20,480 gives 13,107 whole pieces, so a buffer ends 4096 bytes short
// of 256 MiB.
constexpr std::size_t kPieceCount = 256 * 1024 * 1024 / kPieceSize;

std::string_view contentOf(const DataBuffer& buffer) {
    return buffer.text();
}

std::string_view contentOf(const std::string& buffer) {
    return buffer;
}

/// Collects a download whose size is not known beforehand.
template <class Buffer>
void appendPieces(benchmark::State& state) {
    const std::string piece = test::randomBytes(kPieceSize);
    for (auto _ : state) {
        // Made afresh in each round, so growth from empty and the release of the memory are both
        // timed.
        Buffer buffer;
        for (std::size_t i = 0; i < kPieceCount; ++i)
            buffer.append(piece);
        const std::string_view content = contentOf(buffer);
        // Only the size and the two ends are compared, as this runs inside the timing.
        require(content.size() == kPieceCount * kPieceSize && content.starts_with(piece) && content.ends_with(piece),
                "the buffer lost bytes");
    }
    state.SetBytesProcessed(state.iterations() * kPieceCount * kPieceSize);
}

const Registration bufferAppend({"buffer-append", "std::string", appendPieces<DataBuffer>, appendPieces<std::string>});

} // namespace
} // namespace Zandrel::bench
