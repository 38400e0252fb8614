#pragma once

#include "compress/pipeline/CrcProcessor.h"
#include "compress/pipeline/StageCipher.h"

#include <cstdio>

namespace Zandrel {

/// A stage that copies, and applies the traditional cipher if its parameters ask for it. The CRC is that of the input;
/// the count of bytes out includes the header. Empty input gives no output at all.
class ZipCrcProcessor final : public CrcProcessor {
public:
    void begin() override;

    /// Writes the counters, for debugging.
    void dumpState(std::FILE* stream) const;

private:
    Portion encode(ByteView input, bool isLast, std::size_t room) override;

    StageCipher m_cipher;
};

} // namespace Zandrel
