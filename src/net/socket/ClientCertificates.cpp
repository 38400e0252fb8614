#include "net/socket/ClientCertificates.h"

#include "base/Ascii.h"
#include "base/LogBase.h"
#include "crypto/cert/CertificateStore.h"
#include "platform/PrivateKeys.h"

namespace Zandrel::clientCertificates {
namespace {

using platform::TlsIdentity;
using Chain = std::vector<Certificate::Context>;

bool loadOwnCertificates(ExtPtrArray<Certificate>& out, LogBase& log) {
    LogNull quiet;
    auto store = CertificateStore::openCurrentUserMy(true, quiet);
    if (!store)
        store = CertificateStore::openLocalMachineMy(true, quiet);
    if (!store)
        return log.fail("CertOpenSystemStore failed");
    store->getAllCertificates(out);
    return true;
}

Chain chainOf(const Certificate& certificate) {
    auto chain = platform::X509Chain::build(certificate.getContext());
    return chain ? std::move(chain->certificates) : Chain{certificate.getContext()};
}

TlsIdentity::Der copyOf(ByteView der) {
    return {der.begin(), der.end()};
}

bool present(platform::TlsSession& session, const Chain& chain) {
    auto key = platform::findPrivateKey(chain.front());
    if (!key)
        return false;
    TlsIdentity identity{copyOf(chain.front().der()), std::move(*key), {}};
    for (const Certificate::Context& issuer : std::span(chain).subspan(1)) {
        if (issuer.info().subject.der != issuer.info().issuer.der)
            identity.issuers.push_back(copyOf(issuer.der()));
    }
    return session.setIdentity(identity);
}

bool descendsFromAny(const Chain& chain, const std::vector<TlsIdentity::Der>& issuers) {
    return std::ranges::any_of(chain, [&](const Certificate::Context& link) {
        return std::ranges::count(issuers, copyOf(asBytes(link.info().issuer.der))) != 0;
    });
}

} // namespace

bool useBySubject(platform::TlsSession& session, std::string_view text, LogBase& log) {
    ExtPtrArray<Certificate> certificates;
    if (!loadOwnCertificates(certificates, log))
        return false;
    for (const auto& certificate : certificates) {
        if (ascii::findNoCase(certificate->subject(platform::NameForm::Simple), text) != std::string_view::npos)
            return present(session, chainOf(*certificate)) || log.fail("Error returned by AcquireCredentialsHandle");
    }
    return log.fail("Error returned by CertFindCertificateInStore");
}

bool useAcceptable(platform::TlsSession& session, LogBase& log) {
    ExtPtrArray<Certificate> certificates;
    if (!loadOwnCertificates(certificates, log))
        return false;
    const std::vector<TlsIdentity::Der> issuers = session.acceptableIssuers();
    for (const auto& certificate : certificates) {
        if (certificate->isExpired() || !certificate->forClientAuth() || !certificate->hasPrivateKey())
            continue;
        const Chain chain = chainOf(*certificate);
        if (!issuers.empty() && !descendsFromAny(chain, issuers))
            continue;
        if (present(session, chain))
            return true;
        log.logError("Failed to acquire credentials handle for new schannel");
    }
    return log.fail("Error finding cert chain");
}

} // namespace Zandrel::clientCertificates
