#include "compress/ZeeStream.h"

#include "compress/ZeeDeflateState.h"

namespace Zandrel {

ZeeStream::ZeeStream(int level) : m_state(std::make_unique<ZeeDeflateState>(level)) {}

ZeeStream::~ZeeStream() = default;

void ZeeStream::setLevel(int level) {
    m_state->setLevel(level);
}

bool ZeeStream::deflateStep(bool finish, bool& done) {
    done = false;
    if (!canStep(finish))
        return false;

    const std::size_t offered = nextIn.size();
    while (flushPending() && !m_state->wroteFinalBlock()) {
        if (!m_state->compressBlock(nextIn, finish))
            break;
    }
    m_totalIn += offered - nextIn.size();
    m_filledOutput = nextOut.empty();
    done = m_state->wroteFinalBlock() && m_state->output().empty();
    return true;
}

bool ZeeStream::canStep(bool finish) const {
    if (nextOut.empty())
        return false;
    if (m_state->wroteFinalBlock())
        return finish && nextIn.empty();
    return finish || !nextIn.empty() || m_filledOutput;
}

/// Hands out what fits, and says whether that was all.
bool ZeeStream::flushPending() {
    const std::size_t count = m_state->output().handOut(nextOut);
    nextOut = nextOut.subspan(count);
    m_totalOut += count;
    return m_state->output().empty();
}

} // namespace Zandrel
