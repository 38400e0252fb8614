#pragma once

#include "crypto/cert/Certificate.h"
#include "platform/CmsMessage.h"

#include <memory>

namespace Zandrel {

/// A PKCS#7 message that is opened for the certificates in it.
class CryptoMsg {
public:
    /// Closes the previous message. The bytes are not needed afterwards.
    [[nodiscard]] bool setMessage(ByteView bytes, LogBase& log);

    /// 0 when no message is open.
    int getNumCerts() const;

    /// Null when there is no such certificate.
    std::unique_ptr<Certificate> getCertificate(int index, LogBase& log) const;

private:
    std::unique_ptr<platform::CmsMessage> m_message;
};

} // namespace Zandrel
