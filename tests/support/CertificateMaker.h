#pragma once

#include "crypto/cert/Certificate.h"
#include "platform/X509Store.h"
#include "support/TempRegistry.h"

#include <string>
#include <vector>

namespace Zandrel::test {

/// A certificate and its private key, as PEM files.
struct MadeCertificate {
    std::string path;
    std::string keyPath;

    Certificate load() const;
};

struct CertificateOrder {
    std::string subject;                      ///< such as "/O=Acme/CN=Ann"
    const MadeCertificate* issuer = nullptr;  ///< null for one that signs itself
    std::vector<std::string> extensions = {}; ///< such as "extendedKeyUsage=clientAuth"
    int days = 30;
    std::vector<std::string> options = {}; ///< more for `openssl req`

    /// Short, and so quick to make; "ec" stands for P-256.
    std::string key = "rsa:1024";
};

/// Has the `openssl` program make certificates, and installs them by hand, as a user would, in an empty registry that
/// lasts as long as the object. It also sets up the `TestAuthority`, whose root is then in the system's trust store.
class CertificateMaker {
public:
    CertificateMaker();

    MadeCertificate make(const CertificateOrder& order);
    MadeCertificate makeAuthority(const std::string& subject, const MadeCertificate* issuer = nullptr);

    /// The root of the `TestAuthority`, as an issuer.
    const MadeCertificate& trustedRoot() const { return m_trustedRoot; }

    /// Copies the file into a system store. Those that are installed later come later in it.
    void install(const MadeCertificate& made, platform::X509Store::Name store = platform::X509Store::Name::My,
                 platform::Hive hive = platform::Hive::CurrentUser);
    void installKey(const MadeCertificate& made);

    /// Makes a certificate that is in the user's store "MY", with its key.
    MadeCertificate makeOwn(const CertificateOrder& order);

    /// Holds the registry's roots "user" and "machine", and has room for other files.
    const TempDirectory& directory() const { return m_registry.directory(); }

private:
    std::string nextName();

    TempRegistry m_registry;
    MadeCertificate m_trustedRoot;
    int m_files = 1000;
};

} // namespace Zandrel::test
