/*
 * Computes SHA-1 through OpenSSL and MD2 through `md2Of`, behind one call that names the step that
 * failed. `acquire` gives out a provider once the private OpenSSL library exists, and since the
 * constructor is private, `hash` relies on that library without testing for it. The MD2 path needs
 * nothing from OpenSSL and reports no failure.
 */
#include "platform/HashProvider.h"

#include "platform/Md2.h"
#include "platform/internal/OpenSslPointer.h"
#include "platform/internal/PrivateLibrary.h"

#include <openssl/evp.h>

namespace Zandrel::platform {
namespace {

HashError hashByOpenSsl(const char* name, ByteView message, std::vector<std::uint8_t>& digest) {
    const OpenSslPointer<EVP_MD, EVP_MD_free> algorithm(EVP_MD_fetch(privateLibrary(), name, nullptr));
    const OpenSslPointer<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    if (!algorithm || !context || EVP_DigestInit_ex(context.get(), algorithm.get(), nullptr) != 1)
        return HashError::Creating;
    if (EVP_DigestUpdate(context.get(), message.data(), message.size()) != 1)
        return HashError::Hashing;
    const int size = EVP_MD_get_size(algorithm.get());
    if (size <= 0)
        return HashError::GettingSize;
    // EVP_DigestFinal_ex writes the whole digest, 20 bytes for SHA-1, without being told the room,
    // so the vector must have its size first.
    digest.resize(static_cast<std::size_t>(size));
    return EVP_DigestFinal_ex(context.get(), digest.data(), nullptr) == 1 ? HashError::None : HashError::GettingValue;
}

} // namespace

std::optional<HashProvider> HashProvider::acquire() {
    return privateLibrary() ? std::optional(HashProvider()) : std::nullopt;
}

HashError HashProvider::hash(HashAlgorithm algorithm, ByteView message, std::vector<std::uint8_t>& digest) const {
    switch (algorithm) {
    case HashAlgorithm::Sha1: return hashByOpenSsl("SHA1", message, digest);
    case HashAlgorithm::Md2: {
        const auto value = md2Of(message);
        digest.assign(value.begin(), value.end());
        return HashError::None;
    }
    }
    // Reached by a value outside the enumeration.
    return HashError::Creating;
}

} // namespace Zandrel::platform
