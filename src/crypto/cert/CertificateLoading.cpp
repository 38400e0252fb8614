// Certificate: reading the forms in which certificates are passed around.

#include "base/DataBuffer.h"
#include "charset/ContentCoding.h"
#include "crypto/cert/Certificate.h"
#include "crypto/cert/CryptoLog.h"
#include "crypto/cert/CryptoMsg.h"

namespace Zandrel {
namespace {

constexpr std::string_view kCertificateMarker = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kPkcs7Marker = "-----BEGIN PKCS7-----";

/// The base64 text of the PEM block with which `text` begins. Its end marker may be missing.
std::optional<std::string_view> pemBody(std::string_view text) {
    for (const std::string_view marker : {kCertificateMarker, kPkcs7Marker}) {
        if (text.starts_with(marker)) {
            text.remove_prefix(marker.size());
            return text.substr(0, text.find("-----END"));
        }
    }
    return std::nullopt;
}

Certificate::Context contextFromBase64(std::string_view base64, LogBase& log) {
    Certificate::Context context = Certificate::Context::fromDer(asBytes(ContentCoding::decodeBase64(base64)));
    if (!context && !base64.empty())
        failBecause("CertCreateCertificateContext: ", platform::CryptoError::BadEncoding, log);
    return context;
}

} // namespace

Certificate::Certificate(std::string_view base64, LogBase& log) : Certificate(contextFromBase64(base64, log)) {}

std::unique_ptr<Certificate> Certificate::createFromContext(Context context) {
    return context ? std::make_unique<Certificate>(std::move(context)) : nullptr;
}

std::unique_ptr<Certificate> Certificate::createFromText(std::string_view text, LogBase& log) {
    return createFromBinary(asBytes(ContentCoding::decodeBase64(pemBody(text).value_or(text))), log);
}

std::unique_ptr<Certificate> Certificate::createFromBinary(ByteView bytes, LogBase& log) {
    std::string decoded;
    while (const auto body = pemBody(asText(bytes))) {
        decoded = ContentCoding::decodeBase64(*body);
        bytes = asBytes(decoded);
    }
    if (bytes.empty())
        return nullptr;
    auto certificate = createFromContext(Context::fromDer(bytes));
    return certificate ? std::move(certificate) : createFromPkcs7(bytes, log);
}

std::unique_ptr<Certificate> Certificate::createFromFile(const char* ansiPath, LogBase& log) {
    DataBuffer content;
    if (viewOf(ansiPath).empty() || !content.loadFileAnsi(ansiPath, log))
        return nullptr;
    return createFromBinary(content.view(), log);
}

std::unique_ptr<Certificate> Certificate::createFromPem(std::string_view text, LogBase& log) {
    return text.starts_with(kCertificateMarker) ? createFromText(text, log) : nullptr;
}

std::unique_ptr<Certificate> Certificate::createFromPemPkcs7(std::string_view text, LogBase& log) {
    return text.starts_with(kPkcs7Marker) ? createFromText(text, log) : nullptr;
}

std::unique_ptr<Certificate> Certificate::createFromPkcs7(ByteView bytes, LogBase& log) {
    ExtPtrArray<Certificate> all;
    return loadPkcs7Certs(bytes, all, log) ? all.removeAt(0) : nullptr;
}

bool Certificate::loadPkcs7Certs(ByteView bytes, ExtPtrArray<Certificate>& out, LogBase& log) {
    CryptoMsg message;
    if (bytes.empty() || !message.setMessage(bytes, log))
        return false;
    for (int index = 0; index < message.getNumCerts(); ++index)
        out.appendPtr(message.getCertificate(index, log));
    return message.getNumCerts() > 0;
}

} // namespace Zandrel
