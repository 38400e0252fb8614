// CertificateStore: the finders.

#include "base/Ascii.h"
#include "crypto/cert/CertificateStore.h"

namespace Zandrel {
namespace {

std::string subjectPart(const Certificate& certificate, const char* key) {
    StringBuffer value;
    certificate.getSubjectPart(key, value);
    return value.detachBuffer();
}

std::string emailOf(const Certificate& certificate) {
    StringBuffer address;
    certificate.getEmail(address);
    return address.detachBuffer();
}

/// What a certificate lacks is equal to nothing, so an empty name finds none.
bool is(std::string_view value, const char* name) {
    return !value.empty() && ascii::equalsNoCase(value, viewOf(name));
}

bool hasCommonName(const Certificate& certificate, const char* name) {
    const std::string value = subjectPart(certificate, "CN");
    const bool isQuoted = value.size() > 2 && value.starts_with('"') && value.ends_with('"');
    return is(value, name) || (isQuoted && is(value.substr(1, value.size() - 2), name));
}

bool hasAddress(const Certificate& certificate, const char* name) {
    return is(subjectPart(certificate, "E"), name) || is(emailOf(certificate), name);
}

bool hasOrganisation(const Certificate& certificate, const char* name) {
    return is(subjectPart(certificate, "O"), name);
}

bool hasUnitOrPlace(const Certificate& certificate, const char* name) {
    return std::ranges::any_of(std::array{"OU", "L", "ST", "C"},
                               [&](const char* key) { return is(subjectPart(certificate, key), name); });
}

} // namespace

std::span<const Certificate::Context> CertificateStore::contexts() const {
    return m_handle ? m_handle->certificates() : std::span<const Certificate::Context>();
}

std::unique_ptr<Certificate> CertificateStore::findFirst(bool allowExpired, const Test& fits) const {
    for (const Certificate::Context& context : contexts()) {
        auto candidate = std::make_unique<Certificate>(context);
        if ((allowExpired || !candidate->isExpired()) && fits(*candidate))
            return candidate;
    }
    return nullptr;
}

std::unique_ptr<Certificate> CertificateStore::findByText(const char* text, bool allowExpired) const {
    return findFirst(allowExpired, [&](const Certificate& held) { return held.matches(text); });
}

std::unique_ptr<Certificate> CertificateStore::findForSigning(const char* text, bool allowExpired) const {
    return findFirst(allowExpired, [&](const Certificate& held) { return held.isEmailCert() && held.matches(text); });
}

std::unique_ptr<Certificate> CertificateStore::findForDecrypt(const char* text, bool allowExpired) const {
    return findFirst(allowExpired,
                     [&](const Certificate& held) { return held.matches(text) && held.hasKeyExchangeKey(); });
}

std::unique_ptr<Certificate> CertificateStore::findBySubject(const char* name, bool allowExpired) const {
    return findFirst(allowExpired,
                     [&](const Certificate& held) { return held.subject(platform::NameForm::X500) == viewOf(name); });
}

std::unique_ptr<Certificate> CertificateStore::findByIssuer(const char* text) const {
    return findFirst(true, [&](const Certificate& held) { return held.issuerContains(text); });
}

std::unique_ptr<Certificate> CertificateStore::findBySerial(const char* hex) const {
    return findFirst(true, [&](const Certificate& held) {
        StringBuffer serial;
        held.getSerialHex(serial);
        return is(serial.view(), hex);
    });
}

std::unique_ptr<Certificate> CertificateStore::findByEmail(const char* address) const {
    return findFirst(true, [&](const Certificate& held) {
        const std::string own = emailOf(held);
        return is(own, address) || is(ascii::trim(own), address);
    });
}

std::unique_ptr<Certificate> CertificateStore::findBySignerId(const platform::CertificateId& id) const {
    return Certificate::createFromContext(getSignerContext(id));
}

Certificate::Context CertificateStore::getSignerContext(const platform::CertificateId& id) const {
    return m_handle ? m_handle->find(id) : Certificate::Context();
}

std::unique_ptr<Certificate> CertificateStore::findCertificate(const char* name) const {
    for (const auto bears : {hasCommonName, hasAddress, hasOrganisation, hasUnitOrPlace}) {
        if (auto found = findFirst(false, [&](const Certificate& held) { return bears(held, name); }))
            return found;
    }
    return nullptr;
}

int CertificateStore::getNumCertificates() const {
    return static_cast<int>(contexts().size());
}

std::unique_ptr<Certificate> CertificateStore::getCertificateAt(int index) const {
    if (index < 0 || index >= getNumCertificates())
        return nullptr;
    return std::make_unique<Certificate>(contexts().begin()[index]);
}

void CertificateStore::getAllCertificates(ExtPtrArray<Certificate>& out) const {
    for (const Certificate::Context& context : contexts())
        out.emplace(context);
}

} // namespace Zandrel
