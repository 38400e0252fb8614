#pragma once

#include "base/DataBuffer.h"
#include "compress/pipeline/FlowProcessor.h"

namespace Zandrel {

class PwdProtect;

/// A stage that undoes the traditional cipher.
class ZipDecodeProcessor final : public FlowProcessor {
public:
    const char* getProcessorType() const override { return "PassThruProcessor"; }

    /// Borrows a cipher that has checked the header. Without one the bytes pass unchanged.
    void setPwdProtect(PwdProtect* cipher) { m_cipher = cipher; }

private:
    Portion transform(ByteView input, bool isLast, std::size_t room) override;

    PwdProtect* m_cipher = nullptr;
    DataBuffer m_decrypted;
};

} // namespace Zandrel
