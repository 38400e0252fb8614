#pragma once

#include "base/DataBuffer.h"
#include "compress/pipeline/PwdProtect.h"

namespace Zandrel {

class ZipCryptParams;

/// Applies the traditional cipher to the output of a stage, portion by portion.
class StageCipher {
public:
    /// The next portion is the first of an entry.
    void restart() { m_started = false; }

    /// Gives `portion` itself unless `params` ask for the cipher. The first bytes come out behind the header, so where
    /// there are none there is no header either. The result is valid until the next call.
    ByteView apply(ByteView portion, const ZipCryptParams& params);

private:
    PwdProtect m_cipher;
    DataBuffer m_encrypted;
    bool m_started = false;
};

} // namespace Zandrel
