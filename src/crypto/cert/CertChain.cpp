#include "crypto/cert/CertChain.h"

#include "base/LogBase.h"
#include "crypto/cert/CertificateStore.h"

#include <atomic>

namespace Zandrel {
namespace {

using platform::NameForm;

constexpr int kMaxIssuers = 20;

struct IssuerStore {
    std::unique_ptr<CertificateStore> (*open)(bool readOnly, LogBase& log);
    std::atomic<bool> isUsable = true;
};

/// In the order in which they are searched.
ExtPtrArray<CertificateStore> openIssuerStores() {
    static IssuerStore sources[] = {
        {CertificateStore::openCurrentUserCa},        {CertificateStore::openLocalMachineCa},
        {CertificateStore::openLocalMachineAuthRoot}, {CertificateStore::openLocalMachineMy},
        {CertificateStore::openLocalMachineRoot},
    };
    LogNull quiet;
    ExtPtrArray<CertificateStore> stores;
    for (IssuerStore& source : sources) {
        if (auto store = source.isUsable ? source.open(true, quiet) : nullptr)
            stores.appendPtr(std::move(store));
        else
            source.isUsable = false;
    }
    return stores;
}

std::unique_ptr<Certificate> findIssuer(const Certificate& issued, const ExtPtrArray<Certificate>& extra,
                                        const ExtPtrArray<CertificateStore>& stores) {
    const std::string simpleName = issued.issuer(NameForm::Simple);
    for (const auto& candidate : extra) {
        if (candidate && candidate->subject(NameForm::Simple) == simpleName)
            return candidate->clone();
    }
    const std::string fullName = issued.issuer(NameForm::X500);
    for (const auto& store : stores) {
        if (auto found = store->findBySubject(fullName.c_str(), false))
            return found;
    }
    return nullptr;
}

ExtPtrArray<Certificate> climb(const Certificate& leaf, const ExtPtrArray<Certificate>& extra) {
    const ExtPtrArray<CertificateStore> stores = openIssuerStores();
    ExtPtrArray<Certificate> chain;
    for (auto next = leaf.clone(); next && chain.getSize() <= kMaxIssuers;) {
        chain.appendPtr(std::move(next));
        const Certificate& last = *chain.lastElement();
        next = last.isSelfSigned() ? nullptr : findIssuer(last, extra, stores);
    }
    return chain;
}

} // namespace

bool CertChain::build(const Certificate& leaf) {
    m_certificates = climb(leaf, {});
    if (getCount() > 1 && m_certificates.lastElement()->isSelfSigned())
        m_certificates.pop();
    return true;
}

bool CertChain::buildWithCerts(const Certificate& leaf, const ExtPtrArray<Certificate>& extra) {
    m_certificates = climb(leaf, extra);
    return true;
}

std::unique_ptr<Certificate> CertChain::getCertificate(int index) const {
    return Certificate::createFromContext(getContext(index));
}

Certificate::Context CertChain::getContext(int index) const {
    const Certificate* certificate = getCertificateRef(index);
    return certificate ? certificate->getContext() : Certificate::Context();
}

} // namespace Zandrel
