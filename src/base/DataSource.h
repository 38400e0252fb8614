#pragma once

#include "base/ProgressMonitor.h"
#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace Zandrel {

/// Delivers bytes on request. This class itself is an empty source.
/// A source stops at its end and when a read fails; `hadReadError` tells the two apart, so a consumer asks it
/// before calling a transfer complete.
class DataSource {
public:
    DataSource() = default;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;
    virtual ~DataSource() = default;

    /// Delivers `got` bytes, at most as many as `buffer` holds. False, with `got` 0, when the read fails.
    /// At the end `got` is 0 too, and the result depends on the kind of source.
    [[nodiscard]] virtual bool readSource(ByteSpan /*buffer*/, std::size_t& got) {
        got = 0;
        return false;
    }

    /// True when no more bytes will come. A source may learn this only from a read that delivers nothing.
    virtual bool endOfStream() const { return true; }

    /// Moves just past the next four bytes that spell `marker`, little-endian. `skipped` counts the bytes before
    /// them, which are neither delivered nor reported. False when there is no marker or the source cannot search.
    [[nodiscard]] virtual bool skipToMarker(std::uint32_t /*marker*/, std::uint64_t& skipped) {
        skipped = 0;
        return false;
    }

    /// One `readSource`, giving the number of bytes: 0 at the end and on failure.
    [[nodiscard]] std::size_t fread(ByteSpan buffer) {
        std::size_t got = 0;
        return readSource(buffer, got) ? got : 0;
    }

    /// One `readSource` unless the source has ended. False only for a failure, whatever the kind of source.
    [[nodiscard]] bool readSome(ByteSpan buffer, std::size_t& got) {
        got = 0;
        const bool stopped = endOfStream() || !readSource(buffer, got);
        return !hadReadError() && (!stopped || endOfStream());
    }

    /// Reads as often as it takes. Gives the number of bytes, which falls short only when the source has stopped.
    [[nodiscard]] std::size_t fill(ByteSpan buffer) {
        std::size_t filled = 0;
        while (filled < buffer.size()) {
            const std::size_t got = fread(buffer.subspan(filled));
            if (got == 0)
                break;
            filled += got;
        }
        return filled;
    }

    [[nodiscard]] bool readExactly(ByteSpan buffer) { return fill(buffer) == buffer.size(); }

    /// True when the source stopped because a read failed, so that what it delivered is incomplete.
    bool hadReadError() const { return m_readError; }

    std::uint64_t getNumBytesRead() const { return m_bytesRead; }

    /// The monitor is borrowed and may be null. An abort is left in it for the consumer to find.
    void setProgressMonitor(ProgressMonitor* monitor) { m_monitor = monitor; }

protected:
    /// Counts delivered bytes and reports them to the monitor.
    void countDelivered(std::size_t count) {
        m_bytesRead += count;
        if (m_monitor)
            m_monitor->consumeProgress(count);
    }

    /// To be set by a read that fails, and cleared when the source is given new input.
    void setReadError(bool failed) { m_readError = failed; }

private:
    std::uint64_t m_bytesRead = 0;
    ProgressMonitor* m_monitor = nullptr;
    bool m_readError = false;
};

} // namespace Zandrel
