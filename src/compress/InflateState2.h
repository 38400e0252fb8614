#pragma once

#include "platform/Bytes.h"

#include <optional>

namespace Zandrel {

class DataSink;
class DataSource;
class InflateInput;

/// Decodes one stream of raw deflate data (RFC 1951) into a borrowed sink, in constant memory.
///
/// The result is true when the final block ends within the input and the sink took every byte; also for empty input.
/// What follows the final block is ignored. The sink is written to 32,768 bytes at a time and must have room for that.
/// After a failure it holds only the whole pieces that came before the fault.
/// Once a stream has been decoded, further calls deliver nothing and repeat the result.
class InflateState2 {
public:
    InflateState2() = default;
    explicit InflateState2(DataSink& sink) : m_sink(&sink) {}

    /// Without a sink, decoding fails.
    void setSink(DataSink* sink) { m_sink = sink; }

    /// Decodes `data` where it lies.
    [[nodiscard]] bool inflateBuffer(ByteView data);

    /// Reads up to 64 KB ahead, so the source is left somewhere after the final block. A failed read gives false.
    [[nodiscard]] bool inflateSource(DataSource& source);

    /// Decodes the stream that begins at the input's cursor, and leaves the cursor on the first byte after it, for
    /// data that go on past a stream. Here input that holds no stream, being empty, is damaged.
    [[nodiscard]] bool inflateStream(InflateInput& input);

private:
    bool inflate(InflateInput& input);

    DataSink* m_sink = nullptr;
    std::optional<bool> m_result;
};

} // namespace Zandrel
