// ZN_Crypt: signing and encrypting.

#include "base/Numbers.h"
#include "crypto/cert/CertChain.h"
#include "crypto/cert/CryptoLog.h"
#include "crypto/cert/ZN_Crypt.h"
#include "platform/Clock.h"
#include "platform/User.h"

namespace Zandrel {

/// The two kinds of signature differ in little but what they log.
struct ZN_Crypt::SignatureKind {
    bool detached;
    const char* noCertificate;
    const char* noData;
    const char* starting;
    const char* noProvider;
    const char* failed;
};

namespace {

constexpr int kMaxCarriedCertificates = 20;
constexpr std::uint32_t kFallbackRc2Bits = 128;

using Finder = std::unique_ptr<Certificate> (CertificateStore::*)(const char*, bool) const;

void logAlgorithm(const char* tag, const CryptoAlg& algorithm, LogBase& log) {
    log.logData(tag, algorithm.getName());
    log.logDataLong("alg_bits", algorithm.getBitLength());
}

void logRc2Parameters(const platform::CmsCipher& cipher, const char* announcement, LogBase& log) {
    log.logInfo(announcement);
    log.logDataLong("numBits", cipher.keyBits);
    log.logDataLong("sizeofParams", static_cast<std::int64_t>(cipher.rc2ParametersSize()));
}

std::nullptr_t refuse(const char* error, LogBase& log) {
    log.logError(error);
    return nullptr;
}

} // namespace

std::unique_ptr<DataBuffer> ZN_Crypt::createDetachedSignature(const Certificate* certificate, ByteView data,
                                                              LogBase& log) {
    return sign({.detached = true,
                 .noCertificate = "createDetachedSignature.3: certificate param is null",
                 .noData = "createDetachedSignature.3: data param is null",
                 .starting = "creating detached digital signature",
                 .noProvider = "createDetachedSignature.csp: ",
                 .failed = "createDetachedSignature.1: "},
                certificate, data, log);
}

std::unique_ptr<DataBuffer> ZN_Crypt::createAttachedSignature(const Certificate* certificate, ByteView data,
                                                              LogBase& log) {
    return sign({.detached = false,
                 .noCertificate = "createAttachedSignature.1: certificate param is null",
                 .noData = "createAttachedSignature.1: data param is null",
                 .starting = "creating attached digital signature",
                 .noProvider = "createAttachedSignature.csp: ",
                 .failed = "createAttachedSignature.2: "},
                certificate, data, log);
}

std::unique_ptr<DataBuffer> ZN_Crypt::createDetachedSignature(const char* emailAddress, ByteView data, LogBase& log) {
    if (!data.data())
        return refuse("createDetachedSignature.10: data param is null", log);
    if (!emailAddress)
        return refuse("createDetachedSignature.1: Email address is NULL", log);
    if (viewOf(emailAddress).empty())
        return refuse("createDetachedSignature.2: Email address is empty", log);

    LogNull quiet;
    ExtPtrArray<CertificateStore> stores;
    CertificateStore::openUserStores(stores, true, quiet);
    for (const Finder find : {&CertificateStore::findForSigning, &CertificateStore::findByText}) {
        for (const auto& store : stores) {
            auto certificate = ((*store).*find)(emailAddress, false);
            if (!certificate)
                certificate = ((*store).*find)(emailAddress, true);
            if (auto signature = certificate ? createDetachedSignature(certificate.get(), data, log) : nullptr)
                return signature;
        }
    }
    return refuse("No certificates for signing could be located", log);
}

std::unique_ptr<DataBuffer> ZN_Crypt::sign(const SignatureKind& kind, const Certificate* certificate, ByteView data,
                                           LogBase& log) {
    if (!certificate)
        return refuse(kind.noCertificate, log);
    if (!data.data())
        return refuse(kind.noData, log);
    log.logInfo(kind.starting);
    log.logData("cert_subject", certificate->subject(platform::NameForm::X500).c_str());
    if (!m_provider && !ensureCspForUser(log)) {
        failWithLastError(kind.noProvider, log);
        return nullptr;
    }
    log.logData("csp", m_provider->getKeyContainer());

    const platform::CmsSigning signing{certificate->getContext(), chooseHashOid(log), certificatesToCarry(*certificate),
                                       platform::Clock::now(), kind.detached};
    if (kind.detached)
        log.logDataLong("numberOfCerts", std::ssize(signing.carried));
    if (!signing.signer)
        log.logError("NULL Zandrel cert handle!");

    const platform::CmsResult message = platform::signMessage(data, signing);
    if (message)
        return std::make_unique<DataBuffer>(asBytes(message.bytes));
    failBecause(kind.failed, message.error, log);
    if (kind.detached)
        log.logData("error_code", ("0x" + hexText(static_cast<std::uint32_t>(message.error))).c_str());
    return nullptr;
}

std::string ZN_Crypt::chooseHashOid(LogBase& log) {
    if (!m_hashAlg)
        m_hashAlg = m_provider->getDefaultHashAlg();
    StringBuffer oid;
    if (!m_hashAlg) {
        log.logError("No hash algorithm was specified.");
        oid.append(CryptoAlg::kSha1Oid);
    } else if (m_hashAlg->getOid(oid)) {
        logAlgorithm("hash_alg", *m_hashAlg, log);
    } else {
        log.logError("Unsupported hash algorithm.  Please contact Zandrel Software for support.");
        logAlgorithm("alg_name", *m_hashAlg, log);
    }
    log.logData("hashOid", oid.getString());
    return oid.detachBuffer();
}

std::vector<Certificate::Context> ZN_Crypt::certificatesToCarry(const Certificate& signer) const {
    if (!signer.getContext())
        return {};
    std::vector carried{signer.getContext()};
    if (CertChain chain; m_includeChain && chain.build(signer)) {
        for (int index = 1; index < std::min(chain.getCount(), kMaxCarriedCertificates); ++index)
            carried.push_back(chain.getContext(index));
    }
    return carried;
}

bool ZN_Crypt::encryptData(ByteView data, DataBuffer& out, const Certificate* recipient, LogBase& log) {
    if (data.empty())
        return log.fail("Nothing to encrypt, data size is zero");
    if (!recipient)
        return failBecause("encryptData.1: ", platform::CryptoError::NoRecipient, log);

    const std::string user = platform::userName();
    log.logData("logged_on_user", user.c_str());
    log.logTimestamp(5);
    if (!getProvider(user.c_str(), log))
        return log.fail("Failed to get Cryptographic Service Provider");
    log.logTimestamp(10);
    log.logData("csp", m_provider->getKeyContainer());

    const platform::CmsCipher cipher = chooseCipher(log);
    log.logData("encryptOid", cipher.oid.c_str());
    log.logTimestamp(20);
    const platform::CmsResult message = platform::envelopMessage(data, recipient->getContext(), cipher);
    if (!message)
        return failBecause("encryptData.1: ", message.error, log);
    log.logTimestamp(30);
    out.setData(asBytes(message.bytes));
    log.logTimestamp(40);
    return true;
}

platform::CmsCipher ZN_Crypt::chooseCipher(LogBase& log) {
    if (!m_encryptionAlg)
        m_encryptionAlg = m_provider->getDefaultEncryptionAlg();
    if (!m_encryptionAlg) {
        log.logError("No encryption algorithm was specified.");
        platform::CmsCipher fallback{platform::CmsCipher::kRc2Oid, kFallbackRc2Bits};
        logRc2Parameters(fallback, "Adding RC2CBC parameter (2)", log);
        return fallback;
    }

    StringBuffer oid;
    if (!m_encryptionAlg->getOid(oid))
        log.logError("Unsupported encryption algorithm.  Please contact Zandrel Software for support.");
    logAlgorithm("alg_name", *m_encryptionAlg, log);
    platform::CmsCipher cipher{oid.detachBuffer(), m_encryptionAlg->getBitLength()};
    if (cipher.oid == platform::CmsCipher::kRc2Oid)
        logRc2Parameters(cipher, "Adding RC2CBC parameter (1)", log);
    return cipher;
}

} // namespace Zandrel
