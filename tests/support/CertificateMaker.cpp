/*
 * Builds an `openssl req` command from an order, runs it, and hands back the paths of the PEM
 * files it wrote. Installing is a separate step that copies those files into the store and key
 * folders that the platform code names. One counter names both the made and the installed files,
 * so no two of them collide.
 */
#include "support/CertificateMaker.h"

#include "platform/PrivateKeys.h"
#include "support/Process.h"
#include "support/TestAuthority.h"

#include <filesystem>

namespace Zandrel::test {
namespace {

// `copy_file` throws if the target exists, so each caller passes a fresh name.
void copyInto(const std::filesystem::path& directory, const std::string& name, const std::string& file) {
    std::filesystem::create_directories(directory);
    std::filesystem::copy_file(file, directory / name);
}

} // namespace

Certificate MadeCertificate::load() const {
    // Takes the first certificate in the file; `at` throws if there is none.
    return Certificate(Certificate::Context::allIn(readFile(path)).at(0));
}

CertificateMaker::CertificateMaker() {
    m_trustedRoot.path = TestAuthority::instance().rootPath();
    // The authority's key lies beside its root: the same path, but ending in ".key".
    m_trustedRoot.keyPath = std::filesystem::path(m_trustedRoot.path).replace_extension(".key");
}

MadeCertificate CertificateMaker::make(const CertificateOrder& order) {
    const std::string stem = directory() / nextName();
    MadeCertificate made{stem + ".pem", stem + ".key"};
    // The empty configuration keeps the machine's default extensions out, and -noenc writes the
    // key without asking for a passphrase.
    Command command{"openssl", "req", "-x509", "-config", "/dev/null", "-noenc", "-utf8", "-newkey", order.key};
    const auto add = [&](const Command& more) { command.insert(command.end(), more.begin(), more.end()); };
    add({"-subj", order.subject, "-days", std::to_string(order.days), "-out", made.path, "-keyout", made.keyPath});
    // "ec" alone names no curve, so the key generator must be told one.
    if (order.key == "ec")
        add({"-pkeyopt", "ec_paramgen_curve:P-256"});
    // Without these two options the new key signs its own certificate.
    if (order.issuer)
        add({"-CA", order.issuer->path, "-CAkey", order.issuer->keyPath});
    add({"-addext", "subjectKeyIdentifier=hash"});
    for (const std::string& extension : order.extensions)
        add({"-addext", extension});
    add(order.options);
    outputOf(command);
    return made;
}

MadeCertificate CertificateMaker::makeAuthority(const std::string& subject, const MadeCertificate* issuer) {
    return make(
        {.subject = subject, .issuer = issuer, .extensions = {"basicConstraints=critical,CA:TRUE"}, .key = "ec"});
}

void CertificateMaker::install(const MadeCertificate& made, platform::X509Store::Name store, platform::Hive hive) {
    copyInto(platform::X509Store::systemDirectory(hive, store), nextName() + ".pem", made.path);
}

void CertificateMaker::installKey(const MadeCertificate& made) {
    copyInto(platform::privateKeyFolder(), nextName() + ".key", made.keyPath);
}

MadeCertificate CertificateMaker::makeOwn(const CertificateOrder& order) {
    MadeCertificate made = make(order);
    install(made);
    installKey(made);
    return made;
}

std::string CertificateMaker::nextName() {
    // The first name is "1001". Four digits from the start make names sort as text in the order
    // they were given, up to "9999".
    return std::to_string(++m_files);
}

} // namespace Zandrel::test
