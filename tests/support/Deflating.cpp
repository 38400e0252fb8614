/*
 * Drives the compressor and decoder directly, so that tests can choose how input and output are
 * cut up. Compression loops over small steps and checks the stream's counters at the end; both
 * decoding routes share one helper that collects the output.
 */
#include "support/Deflating.h"

#include "base/DataBufferSink.h"
#include "compress/GzipFormat.h"
#include "compress/InflateState2.h"
#include "compress/ZeeStream.h"
#include "support/TricklingSource.h"

#include <stdexcept>
#include <vector>

namespace Zandrel::test {
namespace {

// Lends `decode` a fresh decoder that writes into a local buffer. On failure, whatever was already
// written is dropped.
template <class Decode>
std::optional<std::string> outputOfDecoder(Decode decode) {
    DataBuffer plain;
    DataBufferSink sink(&plain);
    if (!decode(InflateState2(sink)))
        return std::nullopt;
    return std::string(plain.text());
}

} // namespace

std::string deflated(std::string_view plain, int level, std::size_t inputPiece, std::size_t room) {
    ZeeStream stream(level);
    std::string compressed;
    std::vector<std::uint8_t> area(room);
    std::string_view rest = plain;
    for (bool done = false; !done;) {
        // New input is given only once the last piece is used up, as a step may stop early when
        // the output room is full.
        if (stream.availIn() == 0) {
            stream.nextIn = asBytes(rest.substr(0, inputPiece));
            rest.remove_prefix(stream.availIn());
        }
        stream.nextOut = area;
        // An empty `rest` tells the compressor that no input follows the current piece. With
        // 150,000 bytes in pieces of 60,000, that is true from the third piece (30,000) on, and
        // steps go on until `done`.
        if (!stream.deflateStep(rest.empty(), done))
            throw std::runtime_error("the compressor refused a step");
        compressed += asText(ByteView(area).first(room - stream.availOut()));
    }
    if (stream.totalIn() != plain.size() || stream.totalOut() != compressed.size())
        throw std::runtime_error("the compressor miscounted");
    return compressed;
}

std::optional<std::string> inflated(std::string_view compressed) {
    // A block of the exact size lets the sanitizer see a read beyond it.
    const std::vector<std::uint8_t> block(compressed.begin(), compressed.end());
    return outputOfDecoder([&](InflateState2 decoder) { return decoder.inflateBuffer(block); });
}

std::optional<std::string> inflatedInPieces(std::string_view compressed, std::size_t piece) {
    TricklingSource source(asBytes(compressed), piece);
    return outputOfDecoder([&](InflateState2 decoder) { return decoder.inflateSource(source); });
}

std::string gzipBody(std::string_view member) {
    // The member must be at least as long as header and trailer together, or the length would
    // wrap.
    return std::string(member.substr(gzip::kHeaderSize, member.size() - gzip::kHeaderSize - gzip::kTrailerSize));
}

} // namespace Zandrel::test
