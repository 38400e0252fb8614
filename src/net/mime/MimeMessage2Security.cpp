// MimeMessage2: S/MIME layers.

#include "base/LogBase.h"
#include "crypto/cert/ZN_Crypt.h"
#include "net/mime/MimeMessage2.h"
#include "net/mime/MimeWalk.h"
#include "net/mime/SecurityLayers.h"

namespace Zandrel {

namespace {

// Limits how often one entity is examined, so a message wrapped in itself many times over cannot
// keep the work going. Whatever is still wrapped after 30 rounds stays so. Parts start with a
// fresh count.
constexpr int kMaxLayersPerEntity = 30;

/// Logs a certificate that may have been identified in a role, and adds it to `found`.
void note(std::unique_ptr<Certificate> certificate, const std::string& role, ExtPtrArray<Certificate>& found,
          LogBase& log) {
    // There may be no certificate to report, and then neither the log nor the list gets an entry.
    if (!certificate)
        return;
    StringBuffer issuer;
    StringBuffer subject;
    certificate->getIssuerName(issuer);
    certificate->getSubjectName(subject);
    log.logData((role + "_cert_issuer").c_str(), issuer.getString());
    log.logData((role + "_cert_subject").c_str(), subject.getString());
    found.appendPtr(std::move(certificate));
}

ZN_Crypt cryptFor(const SecurityContext& context) {
    ZN_Crypt crypt;
    // A clone is handed over, so the context keeps its certificate for the next layer.
    if (context.hintCert)
        crypt.setSignerCert(context.hintCert->clone());
    return crypt;
}

/// Null when the signature does not hold.
std::unique_ptr<DataBuffer> verifiedContent(const DataBuffer& message, const SecurityContext& context,
                                            SecurityReport& report, LogBase& log) {
    std::unique_ptr<DataBuffer> content;
    std::unique_ptr<Certificate> signer;
    const bool holds = cryptFor(context).verifySignature(&message, &content, &signer, log);
    // The signer is recorded whether or not the signature holds, so the report can name the
    // certificate of a failed check too.
    note(std::move(signer), "signature", report.signerCerts, log);
    return holds ? std::move(content) : nullptr;
}

// The optional keeps a message that decrypts to nothing apart from one that cannot be decrypted.
std::optional<DataBuffer> decryptedContent(const DataBuffer& message, const SecurityContext& context,
                                           SecurityReport& report, LogBase& log) {
    DataBuffer content;
    std::unique_ptr<Certificate> recipient;
    const bool isOpen = cryptFor(context).decryptData(message.view(), content, context.extraStores, &recipient, log);
    if (!isOpen)
        log.logError("Failed to decrypt message");
    note(std::move(recipient), "decrypt", report.decryptCerts, log);
    return isOpen ? std::optional(std::move(content)) : std::nullopt;
}

// Returns `nullptr_t`, which lets a caller log and return a null `unique_ptr` in one statement.
std::nullptr_t refuse(const MimeMessage2& entity, const char* error, LogBase& log) {
    StringBuffer smimeType;
    entity.getSmimeType(smimeType);
    log.logError(error);
    log.logData("content-type", entity.getContentType());
    log.logData("smime-type", smimeType.getString());
    return nullptr;
}

/// Of a multipart/signed entity with two parts, the one that has to be the signature.
const MimeMessage2& signatureOf(const MimeMessage2& entity) {
    // The mirror image of `signedPart`, so the two never name the same part. The entity at index 1
    // may still be of another type, which callers check before they use it.
    return *entity.getPart(entity.getPart(0)->isSignaturePart() ? 0 : 1);
}

} // namespace

/// Takes the layers off a tree. What is still to do waits on a stack, since each layer can reveal a deeper tree.
class MimeMessage2::Unwrapper {
public:
    // Keeps references only: context, report and log have to outlive the unwrapper.
    Unwrapper(const SecurityContext& context, SecurityReport& report, LogBase& log)
        : m_context(context), m_report(report), m_log(log) {}

    /// Each of these two only begins its job, and `finish` does the rest.
    void examineLater(MimeMessage2& entity, int layersLeft) { m_tasks.push_back({&entity, layersLeft, false}); }
    void openMultipartSigned(MimeMessage2& entity, int layersLeft);
    void finish();

private:
    struct Task {
        MimeMessage2* entity;
        int layersLeft;
        bool isVerified; ///< a multipart/signed entity that waits for its content to be unwrapped
    };

    void examine(MimeMessage2& entity, int layersLeft);
    bool verifyMultipart(const MimeMessage2& entity);

    const SecurityContext& m_context;
    SecurityReport& m_report;
    LogBase& m_log;
    // Last in, first out. The order matters, because a verified multipart must wait beneath the
    // tasks of its own content.
    std::vector<Task> m_tasks;
};

void MimeMessage2::Unwrapper::finish() {
    while (!m_tasks.empty()) {
        // Copied out before the pop, as the tasks pushed further down may move the vector's
        // storage.
        const auto [entity, layersLeft, isVerified] = m_tasks.back();
        m_tasks.pop_back();
        if (isVerified) {
            // By now each task from inside the signed part is done, as those lay above this one.
            // Deleting the parts therefore leaves no pointer in `m_tasks` to a destroyed entity.
            // The content is taken out first, while its index can still be found; the signature
            // goes with the rest.
            const auto content = entity->removePart(entity->m_parts.indexOf(entity->signedPart()));
            entity->deleteAllParts();
            entity->absorb(*content);
        }
        // The entity has taken on its content's type and may be another layer, so it is examined
        // again. A failed signature anywhere in the run prevents that for verified entities, since
        // nothing here sets `sigOk` back to true. Ordinary tasks still go ahead.
        if (layersLeft > 0 && (!isVerified || m_report.sigOk))
            examine(*entity, layersLeft);
    }
}

void MimeMessage2::Unwrapper::examine(MimeMessage2& entity, int layersLeft) {
    if (entity.isMultipartSigned()) {
        // Each branch that takes off a layer passes on one less. An entity with 30 left that
        // proves to be encrypted comes back with 29.
        openMultipartSigned(entity, layersLeft - 1);
    } else if (entity.isEncrypted()) {
        entity.unwrapEnveloped(m_context, m_report, m_log);
        if (m_report.decOk)
            examineLater(entity, layersLeft - 1);
    } else if (entity.isOpaqueSigned()) {
        entity.unwrapOpaqueSigned(m_context, m_report, m_log);
        if (m_report.sigOk)
            examineLater(entity, layersLeft - 1);
    } else if (!entity.isMultipartMixed()) {
        // Pushed last to first, so the parts are handled in their own order. The parts of a
        // multipart/mixed entity are not examined.
        for (int index = entity.getNumParts() - 1; index >= 0; --index)
            examineLater(*entity.getPart(index), kMaxLayersPerEntity);
    }
}

void MimeMessage2::Unwrapper::openMultipartSigned(MimeMessage2& entity, int layersLeft) {
    m_report.processed = true;
    ++m_report.numSigned;
    // Has to happen before anything inside is unwrapped, because unwrapping changes the very bytes
    // that were signed. On failure the entity keeps both parts as they are.
    if (!verifyMultipart(entity)) {
        m_report.sigOk = false;
        return;
    }
    // Pushed below the content, so that `finish` reaches it only when the content is fully
    // unwrapped.
    m_tasks.push_back({&entity, layersLeft, true});
    examineLater(*entity.signedPart(), kMaxLayersPerEntity);
}

bool MimeMessage2::Unwrapper::verifyMultipart(const MimeMessage2& entity) {
    // `signatureOf` reads part 1 without a check, so the count has to be settled first.
    if (entity.getNumParts() != 2) {
        m_log.logError("unwrap multipart/signed: number of parts is not equal to 2");
        m_log.logData("num_parts", std::to_string(entity.getNumParts()).c_str());
        return false;
    }
    const MimeMessage2& signature = signatureOf(entity);
    if (!signature.isSignaturePart()) {
        m_log.logError("unwrap multipart/signed: unexpected content type");
        m_log.logData("content_type", signature.getContentType());
        return false;
    }
    std::unique_ptr<Certificate> signer;
    // The buffer from `signedBytes` is a temporary that lives until the call returns, which is as
    // long as its view is needed.
    const bool holds = cryptFor(m_context).verifyDetachedSignature(
        &signature.m_body, entity.signedPart()->signedBytes().view(), m_context.signerStore, &signer, m_log);
    note(std::move(signer), "signature", m_report.signerCerts, m_log);
    return holds || m_log.fail("Failed to verify detached digital signature");
}

// Unwrapping in place

SecurityReport MimeMessage2::unwrapSecurity(const SecurityContext& context, LogBase& log) {
    SecurityReport report;
    unwrapLayers(context, report, log);
    return report;
}

void MimeMessage2::unwrapLayers(const SecurityContext& context, SecurityReport& report, LogBase& log) {
    Unwrapper unwrapper(context, report, log);
    unwrapper.examineLater(*this, kMaxLayersPerEntity);
    unwrapper.finish();
}

void MimeMessage2::unwrapMultipartSigned(const SecurityContext& context, SecurityReport& report, LogBase& log) {
    Unwrapper unwrapper(context, report, log);
    // With no layers left, `finish` removes this one signature layer but does not examine the
    // entity again. The signed content, which has its own count, is still unwrapped in full.
    unwrapper.openMultipartSigned(*this, 0);
    unwrapper.finish();
}

void MimeMessage2::unwrapOpaqueSigned(const SecurityContext& context, SecurityReport& report, LogBase& log) {
    report.processed = true;
    // Counted before the check, so `numSigned` includes signatures that fail.
    ++report.numSigned;
    // The pointer tells success from failure, so signed content that is empty is still absorbed.
    // On failure the entity keeps its signed body.
    if (const std::unique_ptr<DataBuffer> content = verifiedContent(m_body, context, report, log))
        absorb(*fromText(content->view(), log));
    else
        report.sigOk = log.fail("Failed to verify signature (Unwrap Signed Data)");
}

void MimeMessage2::unwrapEnveloped(const SecurityContext& context, SecurityReport& report, LogBase& log) {
    report.processed = true;
    ++report.numEncrypted;
    const std::optional<DataBuffer> text = decryptedContent(m_body, context, report, log);
    if (!text) {
        report.decOk = false;
        return;
    }
    const std::unique_ptr<MimeMessage2> content = fromText(text->view(), log);
    // Signed data directly inside the envelope comes off in the same call, so one envelope can
    // raise both `numEncrypted` and `numSigned`. This happens on the new entity, before its fields
    // are merged into this one.
    if (content->isOpaqueSigned())
        content->unwrapOpaqueSigned(context, report, log);
    absorb(*content);
}

// Puts the content in place of the wrapping while the entity stays the same object, so pointers to
// it remain valid. `content` is left without its parts and body.
void MimeMessage2::absorb(MimeMessage2& content) {
    for (auto& part : content.m_parts.removeAllNoDelete())
        addPart(std::move(part));
    m_body = std::move(content.m_body);
    // These fields describe the wrapping and must not outlast it. If the content gave no transfer
    // encoding of its own, the envelope's `base64` would otherwise be applied to plain text.
    for (const char* name : {"content-disposition", "content-type", "content-transfer-encoding"})
        m_header.removeField(name);
    m_header.overlayFrom(content.m_header);
    // Has to follow the header changes, since the content fields kept beside the header still
    // describe the wrapping until then.
    parseContentFields();
}

// Single steps, which leave the entity as it is

std::unique_ptr<MimeMessage2> MimeMessage2::decryptToNew(const ExtPtrArray<CertificateStore>* extraStores,
                                                         LogBase& log) const {
    if (!isEncrypted())
        return refuse(*this, "Cannot decrypt, message not encrypted", log);
    // The report is needed by the helper but dropped here; the caller learns of a failure from the
    // null result and the log.
    SecurityReport unread;
    const std::optional<DataBuffer> text = decryptedContent(m_body, {.extraStores = extraStores}, unread, log);
    return text ? fromText(text->view(), log) : nullptr;
}

std::unique_ptr<MimeMessage2> MimeMessage2::verifyOpaqueToNew(LogBase& log) const {
    if (!isOpaqueSigned())
        return refuse(*this, "Cannot verify signed data, message not signed", log);
    SecurityReport unread;
    // The empty context gives no hint certificate. Only this one layer comes off, and the result
    // is a separate entity.
    if (const std::unique_ptr<DataBuffer> text = verifiedContent(m_body, {}, unread, log))
        return fromText(text->view(), log);
    log.logError("Failed to verify signature (VSD)");
    return nullptr;
}

bool MimeMessage2::verifyDetachedSignatures(LogBase& log) const {
    bool allHold = true;
    // After the first failure the remaining signatures are no longer checked, as `allHold` is
    // tested first.
    forEachEntity(*this, [&](const MimeMessage2& entity) { allHold = allHold && entity.verifyOwnSignature(log); });
    return allHold;
}

bool MimeMessage2::verifyOwnSignature(LogBase& log) const {
    if (!isMultipartSigned()) {
        log.logError("Cannot verify detached signature, message not signed");
        log.logData("content-type", getContentType());
        // An entity without a signature does not count against the tree, so a true result does not
        // show that anything was signed.
        return true;
    }
    if (getNumParts() != 2)
        return log.fail("Cannot verify detached signature - message must have 2 subparts");
    const MimeMessage2& signature = signatureOf(*this);
    if (!signature.isSignaturePart()) {
        log.logError("Cannot verify detached signature, 2nd subpart is not a signature");
        log.logData("content-type", signature.getContentType());
        return false;
    }
    std::unique_ptr<Certificate> signer;
    const bool holds = ZN_Crypt().verifyDetachedSignature(&signature.m_body, signedPart()->signedBytes().view(),
                                                          nullptr, &signer, log);
    if (!holds)
        log.logError("Failed to verify detached signature");
    // Only the log entries of `note` are wanted here, so the list is thrown away.
    ExtPtrArray<Certificate> unread;
    note(std::move(signer), "signature", unread, log);
    return holds;
}

} // namespace Zandrel
