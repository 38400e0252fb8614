#include "crypto/cert/CertificateStore.h"

#include "crypto/cert/CryptoLog.h"
#include "foundation/FileData.h"
#include "foundation/SystemFailure.h"
#include "platform/FileOperations.h"

#include <cerrno>

namespace Zandrel {
namespace {

using platform::CryptoError;
using platform::NameForm;
using OnMatch = platform::X509Store::OnMatch;

void logLocation(const CertificateStore& store, const char* tag, LogBase& log) {
    StringBuffer location;
    store.describe(location);
    log.logData(tag, location.getString());
}

bool addAllIn(ByteView content, platform::X509Store& store) {
    const std::vector<Certificate::Context> contexts = Certificate::Context::allIn(asText(content));
    if (contexts.empty())
        return failWith(CryptoError::BadEncoding);
    return std::ranges::all_of(contexts, [&](const auto& context) { return store.add(context, OnMatch::Replace); });
}

} // namespace

bool CertificateStore::addCertificate(const Certificate* certificate, LogBase& log) {
    if (!certificate)
        return log.fail("NULL value passed to addCertificate");
    log.logData("adding_cert", certificate->subject(NameForm::Simple).c_str());
    logLocation(*this, "cert_store_location", log);
    if (!m_handle)
        return log.fail("addCertificate internal error");

    const auto before = snapshot();
    if (!m_handle->add(certificate->getContext(), OnMatch::ReplaceIfNewer)) {
        if (!lastErrorIs(CryptoError::Exists))
            return failWithLastError("(addCertificate) ", log);
        log.logInfo("Certificate already exists in store, no need to add.");
        return true;
    }
    if (!saveOrRestore(before, log))
        return log.fail("Failed to save cert store");
    log.logInfo("Successfully added certificate to certificate store.");
    return true;
}

bool CertificateStore::addCertificateFile(const char* utf8Path, LogBase& log) {
    const auto file = FileData::loadFile(utf8Path, log);
    if (!file || !m_handle)
        return false;
    const auto before = snapshot();
    const bool added = addAllIn(file->view(), *m_handle);
    if (!added)
        log.logData("osErrorInfo", ("CertAddEncodedCertificateToStore: " + platform::lastErrorText()).c_str());
    LogNull quiet;
    return saveOrRestore(before, quiet) && added;
}

bool CertificateStore::removeCertificate(const Certificate* certificate, LogBase& log) {
    if (!certificate)
        return false;
    if (!m_handle)
        return log.fail("removeCertificate internal error");
    const auto before = snapshot();
    return m_handle->remove(certificate->getContext()) ? saveOrRestore(before, log) : failWithSystemError(log);
}

bool CertificateStore::save(LogBase& log) const {
    if (!isFileStore())
        return true;
    if (m_savePath.empty())
        platform::setLastErrorCode(EBADF);
    else if (platform::replaceFile(m_savePath, asBytes(m_handle->toPem())))
        return true;
    return failWithLastError("(savingCertStore) ", log);
}

std::optional<platform::X509Store> CertificateStore::snapshot() const {
    return isFileStore() ? std::optional(*m_handle) : std::nullopt;
}

// Otherwise a second attempt to add would find the certificate in memory, and report what the file lacks as stored.
bool CertificateStore::saveOrRestore(const std::optional<platform::X509Store>& before, LogBase& log) {
    const bool saved = save(log);
    if (!saved && before)
        *m_handle = *before;
    return saved;
}

void CertificateStore::getFilePath(StringBuffer& out) const {
    if (isFileStore())
        out.append(m_spec.getText());
}

void CertificateStore::getHive(StringBuffer& out) const {
    if (isRegistryStore())
        out.append(m_spec.getLocation() == CertStoreSpec::Location::CurrentUser ? "HKEY_CURRENT_USER"
                                                                                : "HKEY_LOCAL_MACHINE");
}

void CertificateStore::describe(StringBuffer& out) const {
    switch (m_medium) {
    case Medium::File:
        out.append("(file) ");
        getFilePath(out);
        break;
    case Medium::Registry:
        out.append("(registry) ");
        getHive(out);
        out.appendChar('/');
        getDescription(out);
        break;
    case Medium::Memory: out.append("[In-Memory Certificate Store]"); break;
    case Medium::Unknown: out.append("unknown"); break;
    }
}

void CertificateStore::logCertificates(LogBase& log) const {
    if (!m_handle)
        return;
    const LogContext logContext(log, "certStore");
    logLocation(*this, "certStoreLocation", log);
    for (const Certificate::Context& context : contexts()) {
        if (const Certificate held(context); !held.isExpired() && held.hasKeyExchangeKey())
            log.logData("certDN", held.subject(NameForm::X500).c_str());
    }
}

void CertificateStore::dumpToFile(std::FILE* stream) const {
    if (!stream)
        return;
    for (const Certificate::Context& context : contexts())
        std::fprintf(stream, "Name: %s\nIssuer: %s\n", context.info().subject.text(NameForm::Simple).c_str(),
                     context.info().issuer.text(NameForm::Simple).c_str());
}

} // namespace Zandrel
