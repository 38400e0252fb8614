#include "base/ProgressMonitor.h"

#include "platform/Bytes.h"
#include "platform/Clock.h"

#include <algorithm>

namespace Zandrel {
namespace {

using platform::Clock;

constexpr std::uint64_t kPollMilliseconds = 300;
constexpr std::uint64_t kLargestExactTotal = 1'000'000;

} // namespace

ProgressMonitor::ProgressMonitor(ProgressEvent* event, std::uint64_t total)
    : m_event(event), m_total(total), m_lastTick(Clock::tickCount()) {}

void ProgressMonitor::consumeProgress(std::uint64_t amount) {
    if (advanceTo(m_done + std::min(amount, getAmountRemaining()))) {
        m_lastTick = Clock::tickCount();
        reportPercent();
    } else {
        heartbeat();
    }
}

void ProgressMonitor::setAmountDone(std::uint64_t amount) {
    if (advanceTo(std::min(amount, m_total)))
        reportPercent();
}

void ProgressMonitor::heartbeat() {
    if (!m_event)
        return;
    const std::uint64_t now = Clock::tickCount();
    if (now - m_lastTick <= kPollMilliseconds)
        return;
    m_lastTick = now;
    bool abort = false;
    m_event->abortCheck(abort);
    m_aborted |= abort;
}

void ProgressMonitor::finish() {
    if (getAmountRemaining() > 0)
        consumeProgress(getAmountRemaining());
}

void ProgressMonitor::reset(std::uint64_t total) {
    m_total = total;
    m_done = 0;
    m_aborted = false;
}

void ProgressMonitor::setTotal(std::uint64_t total) {
    m_total = total;
    m_done = std::min(m_done, total);
}

std::uint32_t ProgressMonitor::percent(std::uint64_t done, std::uint64_t total) {
    if (done >= total)
        return 100;
    for (; total > kLargestExactTotal; total /= 10)
        done /= 10;
    return static_cast<std::uint32_t>(done * 100 / total);
}

void ProgressMonitor::addTag(const char* tag) {
    m_tags.append(":").append(viewOf(tag)).append(":");
}

bool ProgressMonitor::hasTag(const char* text) const {
    return text && m_tags.find(text) != std::string::npos;
}

/// True when there is a higher percent to report.
bool ProgressMonitor::advanceTo(std::uint64_t done) {
    const bool rises = m_event && percent(done, m_total) > percent(m_done, m_total);
    m_done = done;
    return rises;
}

void ProgressMonitor::reportPercent() {
    bool abort = false;
    m_event->percentDone(percent(m_done, m_total), abort);
    m_aborted |= abort;
}

} // namespace Zandrel
