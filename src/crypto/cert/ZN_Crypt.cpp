#include "crypto/cert/ZN_Crypt.h"

#include "foundation/SystemFailure.h"
#include "platform/User.h"

namespace Zandrel {
namespace {

bool isWebAccount(std::string_view userName) {
    return userName.starts_with("IWAM_") || userName.starts_with("IUSR_");
}

/// Asks `find(store, allowExpired)` of all the user's stores for an unexpired certificate, and then for any.
template <class Find>
std::unique_ptr<Certificate> searchUserStores(Find find, StringBuffer& where, LogBase& log) {
    ExtPtrArray<CertificateStore> stores;
    CertificateStore::openUserStores(stores, true, log);
    for (const bool allowExpired : {false, true}) {
        for (const auto& store : stores) {
            if (std::unique_ptr<Certificate> found = find(*store, allowExpired)) {
                where.clear();
                store->describe(where);
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

void ZN_Crypt::setHashAlg(std::unique_ptr<CryptoAlg> algorithm) {
    if (algorithm)
        m_hashAlg = std::move(algorithm);
}

void ZN_Crypt::setEncryptionAlg(std::unique_ptr<CryptoAlg> algorithm) {
    if (algorithm)
        m_encryptionAlg = std::move(algorithm);
}

void ZN_Crypt::setPreferences(const CryptoSettings& settings, LogBase& log) {
    if (settings.providerName.empty()) {
        log.logError("ZN_Crypt::setPreferences -- provider is missing");
        return;
    }
    const char* providerName = settings.providerName.getString();
    const char* container = settings.keyContainerName.getString();
    auto provider = CryptoSP::acquireRemembering(providerName, container, false, false, false, log);
    if (!provider) {
        failWithSystemError(log);
        log.logError("Cannot create CSP according to preferences.");
        log.logData("provider", providerName);
        log.logData("keyContainer", container);
        log.logError("No CSP created.");
        return;
    }
    m_provider = std::move(provider);
    preferHash(settings.hashAlgorithmName.getString(), log);
    preferCipher(settings.encryptionAlgorithmName.getString(), log);
}

void ZN_Crypt::preferHash(const char* name, LogBase& log) {
    auto algorithm = m_provider->findHashAlg(name);
    if (!algorithm)
        algorithm = m_provider->getDefaultHashAlg();
    if (!algorithm)
        log.logInfo("No hash algorithm found in requested CSP");
    setHashAlg(std::move(algorithm));
}

void ZN_Crypt::preferCipher(const char* name, LogBase& log) {
    auto algorithm = m_provider->findEncryptionAlg(name);
    if (!algorithm) {
        log.logError("Failed to get requested encryption algorithm");
        log.logData("requested_algorithm", name);
        algorithm = m_provider->getDefaultEncryptionAlg();
    }
    if (algorithm)
        log.logData("using_algorithm", algorithm->getName());
    else
        log.logInfo("No encryption algorithm found in requested CSP");
    setEncryptionAlg(std::move(algorithm));
}

const platform::CryptoProvider* ZN_Crypt::getProvider(const char* userName, LogBase& log) {
    if (!m_provider)
        m_provider = CryptoSP::acquireDefault(userName, false, false, false, log);
    return m_provider && m_provider->getHandle() ? &*m_provider->getHandle() : nullptr;
}

bool ZN_Crypt::ensureCspForUser(LogBase& log) {
    const std::string user = platform::userName();
    if (getProvider(user.c_str(), log))
        return true;
    log.logData("logged_on_user", user.c_str());
    return log.fail("Failed to get Cryptographic Service Provider");
}

void ZN_Crypt::getStoreSpecs(ExtPtrArray<CertStoreSpec>& out) {
    getStoreSpecsOf(platform::userName(), out);
}

void ZN_Crypt::getStoreSpecsOf(std::string_view userName, ExtPtrArray<CertStoreSpec>& out) {
    out.emplace().setLocalMachineSystem();
    if (!isWebAccount(userName)) {
        out.emplace().setZandrelRegistry();
        out.emplace().setAddressBook();
    }
    out.emplace().setCurrentUserSystem();
}

std::unique_ptr<Certificate> ZN_Crypt::findCertificate(const char* text, StringBuffer& where, LogBase& log) {
    if (viewOf(text).empty())
        return nullptr;
    return searchUserStores(
        [&](const CertificateStore& store, bool allowExpired) { return store.findByText(text, allowExpired); }, where,
        log);
}

std::unique_ptr<Certificate> ZN_Crypt::findSignerCertificate(const platform::CertificateId& id, StringBuffer& where,
                                                             LogBase& log) {
    return searchUserStores(
        [&](const CertificateStore& store, bool /*allowExpired*/) { return store.findBySignerId(id); }, where, log);
}

Certificate::Context ZN_Crypt::getSignerCertFromStores(const platform::CertificateId& id) {
    StringBuffer where;
    LogNull quiet;
    const auto found = findSignerCertificate(id, where, quiet);
    return found ? found->getContext() : Certificate::Context();
}

Certificate::Context ZN_Crypt::getOwnSignerCert() const {
    return m_signerCert ? m_signerCert->getContext() : Certificate::Context();
}

} // namespace Zandrel
