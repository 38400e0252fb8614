#pragma once

#include "compress/DeflateFormat.h"
#include "platform/Bytes.h"

#include <cstring>
#include <memory>

namespace Zandrel {

class DataSink;

/// Where decoded bytes wait for the sink, behind the 32 KB that matches may refer to. Those are zeros at first.
class InflateWindow {
public:
    explicit InflateWindow(DataSink& sink);

    std::uint8_t* position() const { return m_position; }
    void advanceTo(std::uint8_t* position) { m_position = position; }

    /// Where the window is full. A match that starts before this has room, however long it is.
    std::uint8_t* limit() const { return m_undelivered + deflate::kWindowSize; }

    /// Passes on a full window, if there is one; this may move the position. False when the sink does not take it.
    [[nodiscard]] bool deliverIfFull();

    [[nodiscard]] bool deliverRest();

    /// Repeats the bytes that lie `distance` before `out`, and gives the new position. Bytes after that are spoiled.
    static std::uint8_t* copyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
        std::uint8_t* const end = out + length;
        const std::uint8_t* from = out - distance;

        // A pattern that is shorter than a chunk is doubled until it is not.
        for (; distance < kChunk; distance *= 2)
            [[unlikely]] {
                copyChunk(out, from);
                out += distance;
            }
        do {
            copyChunk(out, from);
            copyChunk(out + kChunk, from + kChunk);
            out += 2 * kChunk;
            from += 2 * kChunk;
        } while (out < end);
        return end;
    }

private:
    static constexpr std::size_t kChunk = 16;

    /// The buffer takes several windows, so that the history is seldom moved.
    static constexpr std::size_t kSlideAt = 5 * deflate::kWindowSize;
    static constexpr std::size_t kBufferSize = kSlideAt + deflate::kMaxMatch + 2 * kChunk;

    static void copyChunk(std::uint8_t* to, const std::uint8_t* from) {
        std::uint8_t chunk[kChunk];
        std::memcpy(chunk, from, kChunk);
        std::memcpy(to, chunk, kChunk);
    }

    bool deliver(std::size_t count);
    void slide();

    DataSink& m_sink;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint8_t* m_undelivered;
    std::uint8_t* m_position;
};

} // namespace Zandrel
