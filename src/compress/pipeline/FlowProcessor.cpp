#include "compress/pipeline/FlowProcessor.h"

#include "base/DataSource.h"

#include <algorithm>

namespace Zandrel {

std::size_t FlowProcessor::getNumPending() const {
    return DataProcessor::getNumPending() + m_readAhead.size() + m_waiting.size() + (owesOutput() ? 1 : 0);
}

void FlowProcessor::begin() {
    m_readAhead = {};
    m_waiting = {};
    m_bytesIn = 0;
    m_bytesOut = 0;
    if (sink())
        sink()->clearInputFinished();
}

bool FlowProcessor::process() {
    if (!sink() || !(source() ? processFromSource() : processFromSink()))
        return false;
    const bool inputEnded = source() ? source()->endOfStream() : isInputFinished();
    if (inputEnded && getNumPending() == 0)
        sink()->setInputFinished();
    return true;
}

bool FlowProcessor::processFromSource() {
    if (m_readAhead.empty() && !readAhead())
        return false;
    return advance(m_readAhead, source()->endOfStream());
}

bool FlowProcessor::processFromSink() {
    const auto [first, wrapped] = getReadRegions();
    ByteView rest = first;
    const bool sent = advance(rest, isInputFinished() && wrapped.empty());
    const std::size_t taken = first.size() - rest.size();
    consume(taken);
    m_bytesIn += taken;
    return sent;
}

bool FlowProcessor::readAhead() {
    std::size_t got = 0;
    if ((inputBuffer().empty() && !isSourceFinished()) || !source()->readSome(inputBuffer(), got))
        return false;
    m_readAhead = inputBuffer().first(got);
    m_bytesIn += got;
    countAccepted(got);
    return true;
}

/// Shortens `input` by what is taken.
bool FlowProcessor::advance(ByteView& input, bool isLast) {
    if (m_waiting.empty()) {
        const Portion portion = transform(input, isLast, roomInSink());
        input = input.subspan(portion.taken);
        m_waiting = portion.output;
    }
    return sendWaiting();
}

bool FlowProcessor::sendWaiting() {
    const std::size_t count = std::min(m_waiting.size(), roomInSink());
    if (count > 0 && !sink()->writeSink(m_waiting.first(count)))
        return false;
    m_waiting = m_waiting.subspan(count);
    m_bytesOut += count;
    return true;
}

std::size_t FlowProcessor::roomInSink() const {
    std::size_t room = 0;
    return sink()->getFreeSpace(room) ? room : 0;
}

} // namespace Zandrel
