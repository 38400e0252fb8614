#include "compress/pipeline/CrcProcessor.h"

#include <algorithm>

namespace Zandrel {

void CrcProcessor::begin() {
    FlowProcessor::begin();
    m_runningCrc.beginStream();
}

void CrcProcessor::end() {
    if (!m_noCrc)
        m_crc = m_runningCrc.endStream();
}

CrcProcessor::Portion CrcProcessor::encode(ByteView input, bool /*isLast*/, std::size_t room) {
    const std::size_t count = std::min(input.size(), room);
    return {count, input.first(count)};
}

CrcProcessor::Portion CrcProcessor::transform(ByteView input, bool isLast, std::size_t room) {
    const Portion portion = encode(input, isLast, room);
    updateCrc(input.first(portion.taken));
    return portion;
}

} // namespace Zandrel
