#include "compress/pipeline/DeflateProcessor.h"

namespace Zandrel {

DeflateProcessor::DeflateProcessor(int level)
    : m_level(level), m_outputBuffer(std::make_unique_for_overwrite<std::uint8_t[]>(kOutputBufferSize)) {}

void DeflateProcessor::begin() {
    CrcProcessor::begin();
    clearCrc();
    m_stream.emplace(m_level);
    m_stream->setLevel(m_level);
    m_cipher.restart();
    m_finished = false;
}

DeflateProcessor::Portion DeflateProcessor::encode(ByteView input, bool isLast, std::size_t /*room*/) {
    if (!m_stream || m_finished)
        return {};
    m_stream->nextIn = input;
    m_stream->nextOut = {m_outputBuffer.get(), kOutputBufferSize};
    if (!m_stream->deflateStep(isLast, m_finished))
        return {}; // There is nothing to do until more input comes.

    const ByteView compressed(m_outputBuffer.get(), kOutputBufferSize - m_stream->availOut());
    return {input.size() - m_stream->availIn(), m_cipher.apply(compressed, *this)};
}

} // namespace Zandrel
