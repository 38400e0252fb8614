#pragma once

#include "platform/X509Certificate.h"
#include "platform/internal/OpenSslPointer.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <algorithm>
#include <string>

/// What the code for certificates, keys and messages shares in its dealings with OpenSSL.
namespace Zandrel::platform {

inline void freeBytes(void* bytes) {
    OPENSSL_free(bytes);
}

using BytesPointer = OpenSslPointer<void, freeBytes>;
using BioPointer = OpenSslPointer<BIO, BIO_free_all>;
using KeyPointer = OpenSslPointer<EVP_PKEY, EVP_PKEY_free>;

struct X509Certificate::State {
    OpenSslPointer<X509, X509_free> native;
    std::string der;
    CertificateInfo info;
};

/// Null where there is no certificate.
inline X509* nativeOf(const X509Certificate& certificate) {
    return certificate ? certificate.state()->native.get() : nullptr;
}

/// Takes a reference of its own to `native`, which must belong to `privateLibrary`.
X509Certificate shareCertificate(X509* native);

/// Null when the user's folder has no key for it.
KeyPointer loadPrivateKey(const X509Certificate& certificate);

/// The thread's queue of errors is shared with the application. This drops what is added to it during its life.
class [[nodiscard]] ErrorQueueScope {
public:
    ErrorQueueScope() { ERR_set_mark(); }
    ErrorQueueScope(const ErrorQueueScope&) = delete;
    ErrorQueueScope& operator=(const ErrorQueueScope&) = delete;
    ~ErrorQueueScope() { ERR_pop_to_mark(); }
};

/// A list that does not own its certificates.
inline void freeListOnly(STACK_OF(X509) * list) {
    sk_X509_free(list);
}
using BorrowedCertificates = OpenSslPointer<STACK_OF(X509), freeListOnly>;

BorrowedCertificates borrowAll(std::span<const X509Certificate> certificates);

/// Reads the borrowed bytes. Null from 2 GiB up.
BioPointer readerOf(ByteView bytes);

/// What a BIO in memory holds.
std::string_view contentOf(BIO* memory);

inline std::string_view bytesOf(const ASN1_STRING* string) {
    return asText({ASN1_STRING_get0_data(string), static_cast<std::size_t>(ASN1_STRING_length(string))});
}

/// Two lower-case digits for each byte.
std::string hexDigitsOf(ByteView bytes);

/// In dotted numbers.
std::string oidText(const ASN1_OBJECT* oid);

/// `encodeDer(certificate, i2d_X509)`. Empty for null, and on failure.
template <class T>
std::string encodeDer(const T* object, int (*write)(const T*, unsigned char**)) {
    std::string der(object ? static_cast<std::size_t>(std::max(write(object, nullptr), 0)) : 0, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(der.data());
    if (!der.empty())
        write(object, &bytes);
    return der;
}

/// Decodes into `blank`, and so in the library context in which that was made. Null on failure.
template <class Pointer, class T>
Pointer decodeDer(Pointer blank, ByteView der, T* (*read)(T**, const unsigned char**, long)) {
    // A failure frees the object and clears the pointer, unless it comes before the decoding has begun.
    T* object = blank.release();
    const unsigned char* bytes = der.data();
    const bool decoded = object && !der.empty() && read(&object, &bytes, std::ssize(der));
    Pointer owner(object);
    return decoded ? std::move(owner) : Pointer();
}

} // namespace Zandrel::platform
