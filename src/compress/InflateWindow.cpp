/*
 * Hands decoded bytes to the sink one window at a time and keeps the latest 32 KB before them as
 * history, which moves to the front of the buffer only after several windows.
 */
#include "compress/InflateWindow.h"

#include "base/DataSink.h"

namespace Zandrel {

using deflate::kWindowSize;

InflateWindow::InflateWindow(DataSink& sink)
    : m_sink(sink), m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)),
      m_undelivered(m_buffer.get() + kWindowSize), m_position(m_undelivered) {
    std::memset(m_buffer.get(), 0, kWindowSize);
}

bool InflateWindow::deliverIfFull() {
    if (m_position < limit())
        return true;
    // A match may have run past the limit; its excess stays for the next window.
    if (!deliver(kWindowSize))
        return false;
    if (m_undelivered == m_buffer.get() + kSlideAt)
        slide();
    return true;
}

bool InflateWindow::deliverRest() {
    return m_position == m_undelivered || deliver(m_position - m_undelivered);
}

bool InflateWindow::deliver(std::size_t count) {
    std::size_t room = 0;
    if (!m_sink.getFreeSpace(room) || room < count || !m_sink.writeSink({m_undelivered, count}))
        return false;
    m_undelivered += count;
    return true;
}

void InflateWindow::slide() {
    const std::size_t kept = kWindowSize + (m_position - m_undelivered);
    // The source starts four windows into the buffer and `kept` is little more than one, so the
    // ranges do not overlap.
    std::memcpy(m_buffer.get(), m_position - kept, kept);
    m_undelivered = m_buffer.get() + kWindowSize;
    m_position = m_buffer.get() + kept;
}

} // namespace Zandrel
