#include "crypto/cert/CryptoMsg.h"

#include "crypto/cert/CryptoLog.h"
#include "crypto/cert/CryptoSP.h"

namespace Zandrel {

bool CryptoMsg::setMessage(ByteView bytes, LogBase& log) {
    m_message.reset();
    if (!CryptoSP::acquireDefault(nullptr, true, false, true, log))
        return log.fail("Failed to obtain CSP context");
    m_message = platform::CmsMessage::parse(bytes);
    if (m_message)
        return true;
    failBecause("CryptMsgUpdate: ", platform::CryptoError::BadEncoding, log);
    log.logData("method", "CryptoMsg::setMessage");
    return false;
}

int CryptoMsg::getNumCerts() const {
    return m_message ? static_cast<int>(m_message->certificates().size()) : 0;
}

std::unique_ptr<Certificate> CryptoMsg::getCertificate(int index, LogBase& log) const {
    if (index >= 0 && index < getNumCerts())
        return Certificate::createFromContext(m_message->certificates().begin()[index]);
    log.logError("Failed to get certificate from msg (1)");
    return nullptr;
}

} // namespace Zandrel
