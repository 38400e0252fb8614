#pragma once

#include "crypto/cert/Certificate.h"

#include <memory>

namespace Zandrel {

/// A certificate and at most 20 issuers above it, found by name in the system stores. No signature is checked.
/// A store that fails to open is left out for the rest of the process.
class CertChain : public ZandrelObject {
public:
    /// Leaves out the root, unless that is the leaf itself. Always true: a missing issuer only ends the chain.
    bool build(const Certificate& leaf);

    /// Looks among `extra` first, and keeps the root.
    bool buildWithCerts(const Certificate& leaf, const ExtPtrArray<Certificate>& extra);

    int getCount() const { return m_certificates.getSize(); }

    /// The leaf has index 0. Null, or an empty context, when there is no such certificate.
    std::unique_ptr<Certificate> getCertificate(int index) const;
    const Certificate* getCertificateRef(int index) const { return m_certificates.elementAt(index); }
    Certificate::Context getContext(int index) const;

    void clear() { m_certificates.removeAllObjects(); }

private:
    ExtPtrArray<Certificate> m_certificates;
};

} // namespace Zandrel
