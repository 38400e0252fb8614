/*
 * Converts between the platform's byte and certificate types and the lists, BIOs and object
 * identifiers of OpenSSL.
 */
#include "platform/internal/X509Objects.h"

#include <climits>
#include <new>

namespace Zandrel::platform {

BorrowedCertificates borrowAll(std::span<const X509Certificate> certificates) {
    // The room reserved here keeps the pushes below from needing memory, so their results are not
    // checked.
    BorrowedCertificates list(sk_X509_new_reserve(nullptr, static_cast<int>(certificates.size())));
    if (!list)
        throw std::bad_alloc();
    for (const X509Certificate& certificate : certificates)
        sk_X509_push(list.get(), nativeOf(certificate));
    return list;
}

BioPointer readerOf(ByteView bytes) {
    if (bytes.size() > INT_MAX)
        return nullptr;
    // BIO_new_mem_buf refuses a null pointer, which an empty view may have, so empty input reads
    // from a literal.
    return BioPointer(BIO_new_mem_buf(bytes.empty() ? "" : asText(bytes).data(), static_cast<int>(bytes.size())));
}

std::string_view contentOf(BIO* memory) {
    char* bytes = nullptr;
    const long size = BIO_ctrl(memory, BIO_CTRL_INFO, 0, &bytes);
    return size > 0 ? std::string_view(bytes, static_cast<std::size_t>(size)) : "";
}

std::string hexDigitsOf(ByteView bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes)
        hex += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    return hex;
}

std::string oidText(const ASN1_OBJECT* oid) {
    // The first call only measures, without the terminator, and a failure counts as length 0. The
    // second puts its NUL onto the string's own terminator.
    const int size = std::max(OBJ_obj2txt(nullptr, 0, oid, 1), 0);
    std::string text(static_cast<std::size_t>(size), '\0');
    OBJ_obj2txt(text.data(), size + 1, oid, 1);
    return text;
}

} // namespace Zandrel::platform
