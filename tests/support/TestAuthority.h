#pragma once

#include "platform/TlsSession.h"
#include "support/Files.h"

#include <string>

namespace Zandrel::test {

/// A certificate with its key, as PEM files for a server and in DER for a client.
struct TestCertificate {
    std::string certificatePath;
    std::string keyPath;
    platform::TlsIdentity identity;
};

/// The certificate authority of this process, made on first use. From then on SSL_CERT_FILE names its root, so the
/// library trusts it, and so do the programs that a test starts. The library loads its trust store when it meets its
/// first certificate, so the order of tests does not matter.
///
/// Unless stated otherwise a certificate bears "localhost", 127.0.0.1, ::1 and "*.velmora.test".
class TestAuthority {
public:
    static const TestAuthority& instance();

    /// The PEM file of the root certificate.
    std::string rootPath() const { return m_directory / "root.pem"; }

    const TestCertificate& good() const { return m_good; }
    const TestCertificate& expired() const { return m_expired; }

    /// Bears only "elsewhere.test".
    const TestCertificate& misnamed() const { return m_misnamed; }

    /// Signed by itself.
    const TestCertificate& untrusted() const { return m_untrusted; }

    /// For clients only, with the common name "client".
    const TestCertificate& client() const { return m_client; }

private:
    TestAuthority();

    TempDirectory m_directory;
    TestCertificate m_good;
    TestCertificate m_expired;
    TestCertificate m_misnamed;
    TestCertificate m_untrusted;
    TestCertificate m_client;
};

} // namespace Zandrel::test
