// ZN_Crypt: verifying and decrypting.

#include "base/Numbers.h"
#include "crypto/cert/CryptoLog.h"
#include "crypto/cert/ZN_Crypt.h"

namespace Zandrel {
namespace {

using platform::CmsMessage;
using platform::CmsResult;
using platform::CryptoError;
using Context = Certificate::Context;

/// How the check of one signer ended.
struct Verdict {
    CryptoError error = CryptoError::None;
    Context signer = {};
    bool searchedStores = false;

    bool holds() const { return error == CryptoError::None; }
};

/// The content of a message, and the certificate that opened or signed it.
struct Layer {
    CmsResult content;
    Context certificate = {};
};

Layer noLayer(CryptoError error, Context certificate = {}) {
    return {{error, ""}, std::move(certificate)};
}

template <class T>
void clear(std::unique_ptr<T>* out) {
    if (out)
        out->reset();
}

void handOut(const Context& context, ZN_Crypt::CertificateOut out) {
    if (out)
        *out = Certificate::createFromContext(context);
}

/// Why `message`, which is null when it could not be parsed, is no signed message.
CryptoError checkSigned(const CmsMessage* message) {
    if (!message)
        return CryptoError::BadEncoding;
    return message->type() == CmsMessage::Type::Signed ? CryptoError::None : CryptoError::WrongMessageType;
}

Verdict verifySigner(CmsMessage& message, int index) {
    const auto id = message.signerId(index);
    if (!id)
        return {CryptoError::NoSigner};
    Context signer = message.findCertificate(*id);
    const bool searchStores = !signer;
    if (searchStores)
        signer = ZN_Crypt::getSignerCertFromStores(*id);
    return {message.verify(index, signer), signer, searchStores};
}

bool refuseParameters(const DataBuffer* signature, ByteView data, LogBase& log) {
    log.logError("verifyDetachedSignature.1: invalid parameters");
    if (!signature)
        log.logError("digital signature is missing");
    if (!data.data())
        log.logError("signed data is null");
    if (data.empty())
        log.logError("length of signed data is 0");
    return false;
}

bool reportDetachedFailure(const Verdict& verdict, LogBase& log) {
    log.logError("Failed to verify signature;");
    log.logData("dwErrorCode", hexText(static_cast<std::uint32_t>(verdict.error)).c_str());
    return failBecause(
        verdict.searchedStores ? "verifyDetachedSignature.3: " : "verifyDetachedSignature.2: ", verdict.error, log);
}

bool reportUnreadable(const DataBuffer& message, CryptoError error, LogBase& log) {
    failBecause("verifySignature.1: ", error, log);
    log.logDataLong("messageSize", std::ssize(message.view()));
    log.logDataLong("cbDecoded", 0);
    return false;
}

Layer openEnvelope(CmsMessage& message, const std::vector<Context>& candidates) {
    Layer layer = noLayer(CryptoError::NoRecipient);
    for (const Context& candidate : candidates) {
        if (!message.isAddressedTo(candidate))
            continue;
        layer = {message.decrypt(candidate), candidate};
        if (layer.content.error != CryptoError::NoPrivateKey)
            break;
    }
    return layer;
}

Layer takeContent(const CmsMessage& message, Context certificate = {}) {
    const auto content = message.content();
    if (!content)
        return noLayer(CryptoError::BadData, std::move(certificate));
    return {{CryptoError::None, std::string(asText(*content))}, std::move(certificate)};
}

/// Without `signer`, the certificate must be in the message.
Layer openSigned(CmsMessage& message, Context signer) {
    if (const auto id = message.signerId(0); id && !signer)
        signer = message.findCertificate(*id);
    const CryptoError error = message.verify(0, signer);
    return error == CryptoError::None ? takeContent(message, signer) : noLayer(error, signer);
}

Layer openLayer(CmsMessage& message, const std::vector<Context>& recipients, const Context& signer) {
    switch (message.type()) {
    case CmsMessage::Type::Data: return takeContent(message);
    case CmsMessage::Type::Signed: return openSigned(message, signer);
    case CmsMessage::Type::Enveloped: return openEnvelope(message, recipients);
    case CmsMessage::Type::Digested: return {message.checkDigest()};
    case CmsMessage::Type::Other: break;
    }
    return noLayer(CryptoError::WrongMessageType);
}

bool deliver(const Layer& layer, DataBuffer& out, ZN_Crypt::CertificateOut certificate) {
    handOut(layer.certificate, certificate);
    if (!layer.content)
        return false;
    out.setData(asBytes(layer.content.bytes));
    return true;
}

} // namespace

bool ZN_Crypt::verifyDetachedSignature(const DataBuffer* signature, ByteView data, CertificateStore* signerStore,
                                       CertificateOut signer, LogBase& log) {
    clear(signer);
    if (!signature || data.empty())
        return refuseParameters(signature, data, log);
    if (signature->empty())
        return log.fail("verifyDetachedSignature.4: signature is empty");
    const auto message = CmsMessage::parse(signature->view());
    if (const CryptoError error = checkSigned(message.get()); error != CryptoError::None)
        return reportDetachedFailure({error}, log);

    message->setContent(data);
    Verdict verdict = verifySigner(*message, 0);
    if (!verdict.holds()) {
        handOut(verdict.signer, signer);
        return reportDetachedFailure(verdict, log);
    }
    for (int next = 1; verdict.holds(); verdict = verifySigner(*message, next++)) {
        // A store that refuses the certificate says so in the log; the signature holds all the same.
        if (const Certificate certificate(verdict.signer); signerStore)
            (void)signerStore->addCertificate(&certificate, log);
        handOut(verdict.signer, signer);
    }
    return true;
}

bool ZN_Crypt::verifySignature(const DataBuffer* message, std::unique_ptr<DataBuffer>* content, CertificateOut signer,
                               LogBase& log) {
    clear(content);
    clear(signer);
    if (!message || message->empty())
        return false;
    const auto parsed = CmsMessage::parse(message->view());
    if (const CryptoError error = checkSigned(parsed.get()); error != CryptoError::None)
        return reportUnreadable(*message, error, log);
    const auto signedBytes = parsed->content();
    if (!signedBytes)
        return reportUnreadable(*message, CryptoError::BadData, log);

    const Verdict verdict = verifySigner(*parsed, 0);
    handOut(verdict.signer, signer);
    if (!verdict.holds())
        return failBecause(verdict.searchedStores ? "verifySignature.3: " : "verifySignature.2: ", verdict.error, log);
    if (content)
        *content = std::make_unique<DataBuffer>(*signedBytes);
    return true;
}

std::optional<std::vector<Context>> ZN_Crypt::possibleRecipients(Stores stores, LogBase& log) const {
    std::vector<Context> all;
    const auto addFrom = [&](const std::unique_ptr<CertificateStore>& store) {
        if (store)
            all.insert(all.end(), store->contexts().begin(), store->contexts().end());
    };
    if (!m_onlyGivenStores || !stores || stores->empty()) {
        const auto own = CertificateStore::openCurrentUserMy(true, log);
        if (!own)
            return std::nullopt;
        addFrom(own);
    }
    if (stores)
        std::ranges::for_each(*stores, addFrom);
    return all;
}

bool ZN_Crypt::decryptData(ByteView data, DataBuffer& out, Stores stores, CertificateOut certificate, LogBase& log) {
    clear(certificate);
    if (data.empty())
        return log.fail("No data to decrypt");
    return decryptMessage(data, out, stores, certificate, log) || decodeMessage(data, out, stores, certificate, log);
}

bool ZN_Crypt::decryptMessage(ByteView data, DataBuffer& out, Stores stores, CertificateOut recipient, LogBase& log) {
    clear(recipient);
    const auto recipients = possibleRecipients(stores, log);
    const auto message = CmsMessage::parse(data);
    return recipients && message && deliver(openEnvelope(*message, *recipients), out, recipient);
}

bool ZN_Crypt::decodeMessage(ByteView data, DataBuffer& out, Stores stores, CertificateOut certificate, LogBase& log) {
    clear(certificate);
    const auto recipients = possibleRecipients(stores, log);
    if (!recipients)
        return false;
    const auto message = CmsMessage::parse(data);
    if (!message)
        return failBecause("decodeMessage.1: ", CryptoError::BadEncoding, log);
    const Layer layer = openLayer(*message, *recipients, getOwnSignerCert());
    if (deliver(layer, out, certificate))
        return true;
    // The second number is for a message that was taken up with a certificate.
    return failBecause(layer.certificate ? "decodeMessage.2: " : "decodeMessage.1: ", layer.content.error, log);
}

} // namespace Zandrel
