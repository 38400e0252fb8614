// Certificate: reading the forms in which certificates are passed around.

#include "base/DataBuffer.h"
#include "charset/ContentCoding.h"
#include "crypto/cert/Certificate.h"
#include "crypto/cert/CryptoLog.h"
#include "crypto/cert/CryptoMsg.h"

namespace Zandrel {
namespace {

/// The usual label, the older one, and that of a certificate followed by trust settings, which are not read.
constexpr std::string_view kCertificateMarkers[] = {"-----BEGIN CERTIFICATE-----", "-----BEGIN X509 CERTIFICATE-----",
                                                    "-----BEGIN TRUSTED CERTIFICATE-----"};
constexpr std::string_view kPkcs7Marker = "-----BEGIN PKCS7-----";

/// DER begins with a SEQUENCE. Bytes that do not, or that are no certificate in DER, such as text whose first line
/// begins with "0", are read as text, in which PEM blocks may stand anywhere.
constexpr std::uint8_t kSequenceTag = 0x30;

/// Which editors put before UTF-8 text; it begins the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct PemStart {
    std::size_t at;
    std::string_view marker;
};

/// Where the first block of `marker` begins: at the start of the text or of one of its lines.
std::optional<PemStart> firstBlock(std::string_view text, std::string_view marker) {
    for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r' || text.substr(0, at) == kByteOrderMark)
            return PemStart{at, marker};
    }
    return std::nullopt;
}

/// The base64 text of a block. Its end marker may be missing.
std::string_view bodyOf(std::string_view text, PemStart start) {
    const std::string_view body = text.substr(start.at + start.marker.size());
    return body.substr(0, body.find("-----END"));
}

/// That of the first block under any of the certificate markers.
std::optional<std::string_view> certificatePemBody(std::string_view text) {
    std::optional<PemStart> first;
    for (const std::string_view marker : kCertificateMarkers) {
        const auto start = firstBlock(text, marker);
        if (start && (!first || start->at < first->at))
            first = start;
    }
    return first ? std::optional(bodyOf(text, *first)) : std::nullopt;
}

std::optional<std::string_view> pkcs7PemBody(std::string_view text) {
    const auto start = firstBlock(text, kPkcs7Marker);
    return start ? std::optional(bodyOf(text, *start)) : std::nullopt;
}

/// That of the first certificate block, or else of the first PKCS#7 block. Other blocks and text are passed over.
std::optional<std::string_view> pemBody(std::string_view text) {
    if (const auto body = certificatePemBody(text))
        return body;
    return pkcs7PemBody(text);
}

std::unique_ptr<Certificate> fromPemBody(std::optional<std::string_view> body, LogBase& log) {
    return body ? Certificate::createFromBinary(asBytes(ContentCoding::decodeBase64(*body)), log) : nullptr;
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
    while (!bytes.empty()) {
        if (bytes.front() == kSequenceTag) {
            if (auto certificate = createFromContext(Context::fromDer(bytes)))
                return certificate;
        }
        const auto body = pemBody(asText(bytes));
        if (!body)
            break;
        decoded = ContentCoding::decodeBase64(*body);
        bytes = asBytes(decoded);
    }
    return bytes.empty() ? nullptr : createFromPkcs7(bytes, log);
}

std::unique_ptr<Certificate> Certificate::createFromFile(const char* ansiPath, LogBase& log) {
    DataBuffer content;
    if (viewOf(ansiPath).empty() || !content.loadFileAnsi(ansiPath, log))
        return nullptr;
    return createFromBinary(content.view(), log);
}

std::unique_ptr<Certificate> Certificate::createFromPem(std::string_view text, LogBase& log) {
    return fromPemBody(certificatePemBody(text), log);
}

std::unique_ptr<Certificate> Certificate::createFromPemPkcs7(std::string_view text, LogBase& log) {
    return fromPemBody(pkcs7PemBody(text), log);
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
