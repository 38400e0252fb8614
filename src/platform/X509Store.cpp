/*
 * Keeps a list of certificates in memory and, when the store has a directory, carries each change
 * through to its files. Opening fills the list from a directory's files or from PEM text by way of
 * include, which writes nothing to disk. Adding and removing first check the access, then change
 * the directory, and only then the list, so a failed write leaves the list as it was. The list,
 * the set of encodings and the blocks with trust settings describe the same certificates and have
 * to change together.
 */
#include "platform/X509Store.h"

#include "platform/CryptoError.h"
#include "platform/Directory.h"
#include "platform/FileOperations.h"
#include "platform/Paths.h"
#include "platform/internal/Pem.h"
#include "platform/internal/PrivateLibrary.h"
#include "platform/internal/SystemTrust.h"
#include "platform/internal/X509Objects.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cerrno>

namespace Zandrel::platform {
namespace {

const char* directoryNameOf(X509Store::Name name) {
    switch (name) {
    case X509Store::Name::My: return "my";
    case X509Store::Name::Ca: return "ca";
    case X509Store::Name::Root: return "root";
    case X509Store::Name::AuthRoot: break;
    }
    return "authroot";
}

// Opening and erasing share these patterns, so a certificate that was read from a file is also
// looked for there when it is removed.
std::optional<std::vector<LoadedFile>> loadCertificateFiles(const std::string& directory) {
    return loadFiles(directory, {"*.pem", "*.crt", "*.cer", "*.der"});
}

/// Its SHA-256 fingerprint, so that nothing which a certificate says has a bearing on the path.
std::string fileNameFor(const X509Certificate& certificate) {
    std::uint8_t digest[SHA256_DIGEST_LENGTH] = {};
    EVP_Q_digest(privateLibrary(), "SHA256", nullptr, certificate.der().data(), certificate.der().size(), digest,
                 nullptr);
    return hexDigitsOf(digest) + ".pem";
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Ends the block with a line break, so that the marker of whatever follows starts on a line of its
// own.
std::string asLines(std::string_view block) {
    return std::string(block).append(block.ends_with('\n') ? "" : "\n");
}

/// The content of a file without the certificate; nothing when it does not hold it.
std::optional<std::string> without(const X509Certificate& certificate, std::string_view content) {
    std::string kept;
    // Start of the text not yet copied. With blocks A, B and C, where B is the certificate, the
    // loop copies everything before B and moves this behind B; the last append then adds C. If it
    // never moves, no block matched and the file needs no change.
    const char* rest = content.data();
    for (const PemBlock& block : certificateBlocksOfFile(content)) {
        if (X509Certificate::fromDer(asBytes(block.der)) == certificate) {
            kept.append(rest, block.text.data());
            rest = std::to_address(block.text.end());
        }
    }
    if (rest == content.data())
        return std::nullopt;
    return kept.append(rest, std::to_address(content.end()));
}

} // namespace

std::shared_ptr<X509Store> X509Store::openSystem(Hive hive, Name name, Access access) {
    const std::string directory = systemDirectory(hive, name);
    // Without a home there is nowhere to write.
    auto store = openDirectory(directory, privacyOf(hive), directory.empty() ? Access::Read : access);
    if (store && hive == Hive::LocalMachine && name == Name::Root) {
        store->m_holdsSystemTrust = true;
        // These come after the certificates of the directory, and include passes over those that
        // the directory already gave.
        for (const X509Certificate& trusted : systemTrust())
            store->include(trusted);
    }
    return store;
}

std::string X509Store::systemDirectory(Hive hive, Name name) {
    return pathUnderRoot(hive, joinPath("certificates", directoryNameOf(name)));
}

std::shared_ptr<X509Store> X509Store::openKey(const RegistryKey& key) {
    if (!key)
        return nullptr;
    return openDirectory(key.directory(), key.privacy(), key.isWritable() ? Access::ReadWrite : Access::Read);
}

std::shared_ptr<X509Store> X509Store::openDirectory(std::string directory, Privacy privacy, Access access) {
    const auto files = loadCertificateFiles(directory);
    if (!files)
        return nullptr;
    auto store = std::make_shared<X509Store>();
    store->m_directory = std::move(directory);
    store->m_privacy = privacy;
    store->m_access = access;
    for (const LoadedFile& file : *files) {
        for (const X509Certificate& certificate : X509Certificate::allIn(file.content))
            store->include(certificate);
    }
    return store;
}

std::shared_ptr<X509Store> X509Store::fromPem(std::string_view text, Access access) {
    auto store = std::make_shared<X509Store>();
    store->m_access = access;
    const PemText pem = readPem(text);
    // Text with no block at all is accepted only when it is blank, and then gives an empty store.
    // A certificate block that cannot be decoded also makes the whole text fail, further down.
    bool isWhole = !pem.hasBrokenBlocks && (!pem.blocks.empty() || isBlank(text));
    for (const PemBlock& block : pem.blocks) {
        if (!holdsCertificate(block)) {
            store->m_otherBlocks.append(asLines(block.text));
        } else if (const X509Certificate certificate = X509Certificate::fromDer(asBytes(block.der))) {
            store->include(certificate);
            if (block.label == kTrustedCertificateLabel)
                store->m_blocksWithTrust.emplace(asText(certificate.der()), asLines(block.text));
        } else {
            isWhole = false;
        }
    }
    return isWhole || failWith(CryptoError::BadEncoding) ? store : nullptr;
}

std::string X509Store::toPem() const {
    std::string text;
    for (const X509Certificate& certificate : m_certificates) {
        const auto withTrust = m_blocksWithTrust.find(asText(certificate.der()));
        text +=
            withTrust != m_blocksWithTrust.end() ? withTrust->second : writePem(kCertificateLabel, certificate.der());
    }
    return text + m_otherBlocks;
}

X509Certificate X509Store::find(const CertificateId& id) const {
    const auto found = std::ranges::find_if(m_certificates, [&](const auto& held) { return held.isKnownAs(id); });
    return found == m_certificates.end() ? X509Certificate() : *found;
}

bool X509Store::add(const X509Certificate& certificate, OnMatch onMatch) {
    if (!certificate)
        return failWith(CryptoError::BadData);
    // The key counts too, or anybody could displace a certificate by copying its issuer and serial number.
    const CertificateInfo& info = certificate.info();
    const auto match = std::ranges::find_if(m_certificates, [&](const X509Certificate& held) {
        return held.info().id == info.id && held.info().publicKey == info.publicKey;
    });
    // A copy, because include may move the elements of the list and so invalidate the iterator.
    const X509Certificate older = match == m_certificates.end() ? X509Certificate() : *match;
    // An equal start date is refused too, so adding the very same certificate again in this mode
    // fails with Exists.
    if (older && onMatch == OnMatch::ReplaceIfNewer && older.info().notBefore >= info.notBefore)
        return failWith(CryptoError::Exists);
    if (!checkWritable() || !writeToDirectory(certificate))
        return false;
    // The new certificate is on disk and in the list before the older one goes, so a failure
    // between the two leaves both, not neither. When both are the same certificate, the removal is
    // skipped, as it would take away what was just written.
    include(certificate);
    return !older || older == certificate || remove(older);
}

bool X509Store::remove(const X509Certificate& certificate) {
    const auto held = std::ranges::find(m_certificates, certificate);
    if (held == m_certificates.end())
        return failWith(CryptoError::NotFound);
    if (!checkWritable() || !eraseFromDirectory(certificate))
        return false;
    // The set holds views of the encoding, not copies, so the entry goes while the certificate is
    // still in the list. The erasure from the list comes last because the lines before it read
    // through the iterator.
    m_encodings.erase(asText(held->der()));
    if (const auto withTrust = m_blocksWithTrust.find(asText(held->der())); withTrust != m_blocksWithTrust.end())
        m_blocksWithTrust.erase(withTrust);
    m_certificates.erase(held);
    return true;
}

// Changes memory only. A second certificate with the same encoding is dropped, so the list has no
// duplicates and keeps the order of first arrival.
void X509Store::include(const X509Certificate& certificate) {
    if (m_encodings.contains(asText(certificate.der())))
        return;
    m_certificates.push_back(certificate);
    m_encodings.insert(asText(certificate.der()));
}

bool X509Store::checkWritable() const {
    if (m_access == Access::Read)
        errno = EACCES;
    return m_access == Access::ReadWrite;
}

bool X509Store::writeToDirectory(const X509Certificate& certificate) const {
    // A store in memory has nothing to write and succeeds. Otherwise the name follows from the
    // encoding, so writing a certificate again replaces its own file.
    return m_directory.empty() || (createDirectories(m_directory, m_privacy) &&
                                   replaceFile(joinPath(m_directory, fileNameFor(certificate)),
                                               asBytes(writePem(kCertificateLabel, certificate.der())), m_privacy));
}

// A file that somebody put here may hold more than this certificate.
bool X509Store::eraseFromDirectory(const X509Certificate& certificate) const {
    // The system's certificates would come back at the next opening, whatever is erased from the
    // directory, so their removal is refused before any file is touched.
    if (m_holdsSystemTrust && std::ranges::count(systemTrust(), certificate) != 0) {
        errno = EACCES;
        return false;
    }
    const auto files = loadCertificateFiles(m_directory);
    // The directory is read afresh and every file is searched, since several may hold the
    // certificate. A file without it stays untouched, one left blank is deleted, and one with
    // other content is rewritten without it. The first failure ends the search, and files changed
    // before it stay changed.
    return files && std::ranges::all_of(*files, [&](const LoadedFile& file) {
               const auto rest = without(certificate, file.content);
               return !rest || (isBlank(*rest) ? removeFile(file.path) : replaceFile(file.path, asBytes(*rest)));
           });
}

} // namespace Zandrel::platform
