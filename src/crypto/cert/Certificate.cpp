#include "crypto/cert/Certificate.h"

#include "base/Ascii.h"
#include "base/LogBase.h"
#include "charset/ContentCoding.h"
#include "crypto/cert/CertificateStore.h"
#include "foundation/FileSys.h"
#include "platform/Clock.h"
#include "platform/PrivateKeys.h"

#include <algorithm>

namespace Zandrel {
namespace {

using platform::NameForm;

constexpr std::string_view kServerAuthentication = "1.3.6.1.5.5.7.3.1";
constexpr std::string_view kClientAuthentication = "1.3.6.1.5.5.7.3.2";
constexpr std::string_view kCodeSigning = "1.3.6.1.5.5.7.3.3";
constexpr std::string_view kEmailProtection = "1.3.6.1.5.5.7.3.4";
constexpr std::string_view kTimeStamping = "1.3.6.1.5.5.7.3.8";

constexpr const char* kNoContext = "Failed to get encoded certificate: no cert context found";

/// What becomes of an element with several attributes.
enum class MultiValued { Drop, KeepFirst };

ExtPtrArray<StringBuffer> splitOutsideQuotes(const StringBuffer& text, char separator) {
    ExtPtrArray<StringBuffer> pieces;
    text.split(pieces, separator, true, true);
    return pieces;
}

std::vector<StringPair> partsOf(const std::string& name, MultiValued multiValued) {
    std::vector<StringPair> parts;
    for (const auto& element : splitOutsideQuotes(StringBuffer(name), ',')) {
        const ExtPtrArray<StringBuffer> fields = splitOutsideQuotes(*element, '=');
        const bool isMultiValued = fields.getSize() > 2;
        if (fields.getSize() < 2 || (isMultiValued && multiValued == MultiValued::Drop))
            continue;
        std::string_view value = fields.elementAt(1)->view();
        if (isMultiValued)
            value = value.substr(0, value.find(" + OID"));
        parts.emplace_back(ascii::trim(fields.elementAt(0)->view()), ascii::trim(value));
    }
    return parts;
}

bool appendPart(const std::vector<StringPair>& parts, const char* key, StringBuffer& out) {
    const auto found =
        std::ranges::find_if(parts, [&](const StringPair& part) { return part.getNameSb().equals(key); });
    if (found != parts.end())
        out.append(found->getValue());
    return found != parts.end();
}

bool containsNoCase(std::string_view text, const char* part) {
    return !viewOf(part).empty() && ascii::findNoCase(text, part) != std::string_view::npos;
}

std::string_view algorithmText(const platform::AlgorithmIdentifier& algorithm) {
    return algorithm.oid == "1.2.840.113549.1.1.1" ? "RSA" : std::string_view(algorithm.oid);
}

} // namespace

Certificate::Certificate(Context context)
    : m_context(std::move(context)), m_issuerText(issuer(NameForm::X500)), m_subjectText(subject(NameForm::X500)),
      m_issuerParts(partsOf(m_issuerText, MultiValued::Drop)),
      m_subjectParts(partsOf(m_subjectText, MultiValued::KeepFirst)) {
    if (const auto& addresses = m_context.info().emailAddresses; !addresses.empty())
        m_email = addresses.back();
}

bool Certificate::getIssuerPart(const char* key, StringBuffer& out) const {
    return appendPart(m_issuerParts, key, out);
}

bool Certificate::getSubjectPart(const char* key, StringBuffer& out) const {
    return appendPart(m_subjectParts, key, out);
}

bool Certificate::matches(const char* text) const {
    return containsNoCase(subject(NameForm::Simple), text) || containsNoCase(m_email, text);
}

bool Certificate::issuerContains(const char* text) const {
    return containsNoCase(issuer(NameForm::Simple), text);
}

bool Certificate::getEncoded(StringBuffer& out, LogBase& log) const {
    if (!m_context)
        return log.fail(kNoContext);
    ContentCoding::encodeBase64NoCrlf(getDer(), out);
    return true;
}

bool Certificate::saveDer(const XString& path, LogBase& log) const {
    if (!m_context)
        return log.fail(kNoContext);
    return FileSys::writeFileFromBuffer(path.getUtf8(), DataBuffer(getDer()), log);
}

const platform::AlgorithmIdentifier* Certificate::getSignatureAlgorithm() const {
    return m_context ? &m_context.info().signatureAlgorithm : nullptr;
}

void Certificate::getNotBefore(FILETIME& out) const {
    if (m_context)
        out = m_context.info().notBefore;
}

void Certificate::getNotAfter(FILETIME& out) const {
    if (m_context)
        out = m_context.info().notAfter;
}

void Certificate::getSerialHex(StringBuffer& out) const {
    out.append(ascii::toHex(m_context.info().serial, ascii::kLowerHexDigits));
}

void Certificate::getPublicKeyAlgText(StringBuffer& out) const {
    out.append(algorithmText(m_context.info().publicKeyAlgorithm));
}

void Certificate::getSignatureAlgText(StringBuffer& out) const {
    out.append(algorithmText(m_context.info().signatureAlgorithm));
}

bool Certificate::getRsaKeyInfo(std::uint32_t& bitLength, std::uint32_t& exponent) const {
    const auto key = m_context.rsaKey();
    if (!key)
        return false;
    bitLength = key->bitLength;
    exponent = key->exponent;
    return true;
}

bool Certificate::hasKeyUsage(KeyUsage usage) const {
    return (m_context.info().keyUsage & static_cast<std::uint8_t>(usage)) != 0;
}

bool Certificate::allowsUsage(std::string_view oid) const {
    const auto& usages = m_context.info().extendedKeyUsage;
    return m_context && (!usages || std::ranges::count(*usages, oid) != 0);
}

bool Certificate::isEmailCert() const {
    StringBuffer address;
    return allowsUsage(kEmailProtection) &&
           (m_context.info().extendedKeyUsage || (getSubjectPart("E", address) && address.containsChar('@')));
}

bool Certificate::forServerAuth() const {
    return allowsUsage(kServerAuthentication);
}

bool Certificate::forClientAuth() const {
    return allowsUsage(kClientAuthentication);
}

bool Certificate::forCodeSigning() const {
    return allowsUsage(kCodeSigning);
}

bool Certificate::forTimeStamping() const {
    return allowsUsage(kTimeStamping);
}

bool Certificate::isExpired() const {
    return !m_context || platform::Clock::now() > m_context.info().notAfter;
}

bool Certificate::hasPrivateKey() const {
    return platform::hasPrivateKey(m_context);
}

bool Certificate::hasKeyExchangeKey() const {
    return platform::hasKeyExchangeKey(m_context);
}

const platform::X509Chain* Certificate::chain() const {
    if (!m_chain)
        m_chain = platform::X509Chain::build(m_context);
    return m_context && m_chain ? &*m_chain : nullptr;
}

std::unique_ptr<Certificate> Certificate::findIssuerIn(const CertificateStore* store) const {
    if (!store)
        return nullptr;
    const std::string name = issuer(NameForm::Simple);
    auto found = store->findByText(name.c_str(), false);
    return found ? std::move(found) : store->findByText(name.c_str(), true);
}

} // namespace Zandrel
