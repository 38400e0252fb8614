#pragma once

#include "base/DataSource.h"
#include "compress/pipeline/PwdProtect.h"

namespace Zandrel {

/// Delivers the bytes of a borrowed source with the traditional cipher undone, for consumers that pull their input.
class DecryptingSource final : public DataSource {
public:
    /// `cipher` has checked the header, which lies behind. Reads fail once `monitor`, if any, asks to stop.
    DecryptingSource(DataSource& encrypted, PwdProtect cipher, const ProgressMonitor* monitor)
        : m_encrypted(encrypted), m_cipher(std::move(cipher)), m_stopper(monitor) {}

    [[nodiscard]] bool readSource(ByteSpan buffer, std::size_t& got) override;
    bool endOfStream() const override { return hadReadError() || m_encrypted.endOfStream(); }

private:
    DataSource& m_encrypted;
    PwdProtect m_cipher;
    const ProgressMonitor* m_stopper;
};

} // namespace Zandrel
