#pragma once

#include "compress/ZeeStream.h"
#include "compress/pipeline/CrcProcessor.h"
#include "compress/pipeline/StageCipher.h"

#include <optional>

namespace Zandrel {

/// A stage that makes raw deflate data, and applies the traditional cipher if its parameters ask for it.
/// The CRC is that of the input; the count of bytes out includes the header.
class DeflateProcessor final : public CrcProcessor {
public:
    static constexpr int kDefaultLevel = 6;

    /// The levels are those of `ZeeStream`.
    explicit DeflateProcessor(int level = kDefaultLevel);

    const char* getProcessorType() const override { return "DeflateProcessor"; }
    void begin() override;

    /// For the next run.
    void setLevel(int level) { m_level = level; }

private:
    static constexpr std::size_t kOutputBufferSize = 25'000;

    Portion encode(ByteView input, bool isLast, std::size_t room) override;
    bool owesOutput() const override { return !m_finished; }

    int m_level;
    std::optional<ZeeStream> m_stream;
    std::unique_ptr<std::uint8_t[]> m_outputBuffer;
    StageCipher m_cipher;
    bool m_finished = false;
};

} // namespace Zandrel
