/*
 * Adds the traditional cipher behind the copying of `CrcProcessor`, whose `encode` sees only plain
 * bytes.
 */
#include "compress/pipeline/ZipCrcProcessor.h"

#include <cinttypes>

namespace Zandrel {

void ZipCrcProcessor::begin() {
    CrcProcessor::begin();
    // Without this a second entry would get no header and continue the key stream of the first.
    m_cipher.restart();
}

void ZipCrcProcessor::dumpState(std::FILE* stream) const {
    std::fprintf(stream, "ZipCrcProcessor --- %s\n", source() ? "source fed" : "sink fed");
    std::fprintf(stream, "  m_inputByteCount = %" PRIu64 "\n", getNumBytesIn());
    std::fprintf(stream, "  m_outputByteCount = %" PRIu64 "\n", getNumBytesOut());
    std::fprintf(stream, "  #unprocessed bytes = %zu\n", getNumPending());
    std::fprintf(stream, "  (if source fed) m_dataToSendSize = %zu\n", numReadAhead());
}

ZipCrcProcessor::Portion ZipCrcProcessor::encode(ByteView input, bool isLast, std::size_t room) {
    const auto [taken, plain] = CrcProcessor::encode(input, isLast, room);
    // `taken` still counts plain input, although the first output is 12 bytes longer.
    return {taken, m_cipher.apply(plain, *this)};
}

} // namespace Zandrel
