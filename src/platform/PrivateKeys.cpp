/*
 * Finds the private key of a certificate by trying the files of one folder until a key matches the
 * certificate's public half. `findKey` does the search for all the queries here, which differ in
 * what they keep of its result. Nothing is cached, so each query reads the folder again and sees
 * its present files.
 */
#include "platform/PrivateKeys.h"

#include "platform/RegistryKey.h"
#include "platform/internal/Pem.h"
#include "platform/internal/PrivateLibrary.h"
#include "platform/internal/X509Objects.h"

namespace Zandrel::platform {
namespace {

using KeyRecord = OpenSslPointer<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>;

// `der` is the encoding from which `key` was decoded; both are empty when no key was found.
struct FoundKey {
    KeyPointer key;
    std::string der;
};

KeyPointer decodeKey(ByteView der) {
    const KeyRecord record = decodeDer(KeyRecord(PKCS8_PRIV_KEY_INFO_new()), der, d2i_PKCS8_PRIV_KEY_INFO);
    return KeyPointer(record ? EVP_PKCS82PKEY_ex(record.get(), privateLibrary(), nullptr) : nullptr);
}

FoundKey findKey(const X509Certificate& certificate) {
    const ErrorQueueScope errors;
    // Borrowed from the certificate, so it must not be freed here.
    const EVP_PKEY* publicKey = X509_get0_pubkey(nativeOf(certificate));
    const auto files = publicKey ? loadFiles(privateKeyFolder(), {"*"}) : std::nullopt;
    if (!files)
        return {};
    for (const LoadedFile& file : *files) {
        for (PemBlock& block : blocksOfFile(file.content, "PRIVATE KEY")) {
            // The comparison must be with 1: keys of different types give a negative number, which
            // would pass as true.
            if (KeyPointer key = decodeKey(asBytes(block.der)); key && EVP_PKEY_eq(key.get(), publicKey) == 1)
                return {std::move(key), std::move(block.der)};
        }
    }
    return {};
}

} // namespace

std::string privateKeyFolder() {
    return pathUnderRoot(Hive::CurrentUser, "private-keys");
}

KeyPointer loadPrivateKey(const X509Certificate& certificate) {
    return findKey(certificate).key;
}

std::optional<std::vector<std::uint8_t>> findPrivateKey(const X509Certificate& certificate) {
    const FoundKey found = findKey(certificate);
    if (!found.key)
        return std::nullopt;
    return std::vector<std::uint8_t>(found.der.begin(), found.der.end());
}

bool hasPrivateKey(const X509Certificate& certificate) {
    return loadPrivateKey(certificate) != nullptr;
}

bool hasKeyExchangeKey(const X509Certificate& certificate) {
    const KeyPointer key = loadPrivateKey(certificate);
    // The names are matched exactly, so a key restricted to RSA-PSS signatures or an Ed25519 key
    // does not count.
    return key && (EVP_PKEY_is_a(key.get(), "RSA") == 1 || EVP_PKEY_is_a(key.get(), "EC") == 1);
}

} // namespace Zandrel::platform
