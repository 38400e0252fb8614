#include "base/DigestCalculation.h"

#include "base/Ascii.h"
#include "base/DigestMD5.h"
#include "base/StringBuffer.h"
#include "base/Utf8.h"

namespace Zandrel {
namespace {

using Fields = std::initializer_list<std::string_view>;

constexpr const char* kAuthenticationOnly = "auth";
constexpr const char* kEmptyEntityHash = "00000000000000000000000000000000";
constexpr std::uint8_t kFirstLeadByte = 0xC0;
constexpr std::uint8_t kLastLatin1LeadByte = 0xC3;

std::string joined(Fields fields) {
    std::string text;
    for (const std::string_view field : fields)
        text.append(field).push_back(':');
    text.pop_back();
    return text;
}

Md5::Digest digestOf(Fields fields) {
    return Md5::of(asBytes(joined(fields)));
}

std::string hexDigestOf(Fields fields) {
    return ascii::toHex(asText(digestOf(fields)), ascii::kLowerHexDigits);
}

std::string hashA1(const Md5::Digest& secret, std::string_view nonce, std::string_view cnonce,
                   std::string_view authzid) {
    if (authzid.empty())
        return hexDigestOf({asText(secret), nonce, cnonce});
    return hexDigestOf({asText(secret), nonce, cnonce, authzid});
}

std::string textOfA2(std::string_view qop, std::string_view uri, std::string_view method, std::string_view hEntity) {
    return ascii::equalsNoCase(qop, kAuthenticationOnly) ? joined({method, uri}) : joined({method, uri, hEntity});
}

} // namespace

bool isIso8859_1(std::string_view utf8) {
    const ByteView bytes = asBytes(utf8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] < kFirstLeadByte)
            continue;
        const bool isContinued = i + 1 == bytes.size() || utf8::isContinuation(bytes[i + 1]);
        if (bytes[i] > kLastLatin1LeadByte || !isContinued)
            return false;
    }
    return true;
}

void md5UpdateIso8859_1(MD5Context& context, bool convert, ByteView data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::uint8_t byte = data[i];
        if (convert && byte >= kFirstLeadByte) {
            if (++i == data.size())
                return;
            byte = static_cast<std::uint8_t>((byte & 0x03) << 6 | (data[i] & 0x3F));
        }
        context.update({&byte, 1});
    }
}

Md5::Digest digestCalcSecret(const char* user, const char* realm, std::string_view password) {
    MD5Context context;
    md5UpdateIso8859_1(context, isIso8859_1(viewOf(user)), asBytes(viewOf(user)));
    context.update(asBytes(joined({"", viewOf(realm), ""})));
    md5UpdateIso8859_1(context, isIso8859_1(password), asBytes(password));
    return context.finish();
}

std::string digestCalcHA1(const char* user, const char* realm, const char* password, const char* authzid,
                          const char* nonce, const char* cnonce) {
    return hashA1(digestCalcSecret(user, realm, viewOf(password)), viewOf(nonce), viewOf(cnonce), viewOf(authzid));
}

std::string digestCalcResponse(const char* ha1, const char* nonce, const char* nc, const char* cnonce, const char* qop,
                               const char* uri, const char* method, const char* hEntity) {
    const std::string ha2 = hexDigestOf({textOfA2(viewOf(qop), viewOf(uri), viewOf(method), viewOf(hEntity))});
    if (viewOf(qop).empty())
        return hexDigestOf({viewOf(ha1), viewOf(nonce), ha2});
    return hexDigestOf({viewOf(ha1), viewOf(nonce), viewOf(nc), viewOf(cnonce), qop, ha2});
}

void digestResponse(const char* user, const char* realm, const char* nonce, const char* nc, const char* cnonce,
                    const char* qop, const char* uri, const char* password, const char* authzid, const char* method,
                    StringBuffer& out) {
    if (!nonce)
        return;
    const std::string ha1 = digestCalcHA1(user, realm, password, authzid, nonce, cnonce);
    const char* protection = qop ? qop : kAuthenticationOnly;
    out.append(digestCalcResponse(ha1.c_str(), nonce, nc, cnonce, protection, uri, method, kEmptyEntityHash));
}

void DigestMD5::calcHA1Sb(const StringBuffer& user, const StringBuffer& realm, const StringBuffer& password,
                          const StringBuffer& nonce, const StringBuffer& cnonce, const StringBuffer& authzid,
                          StringBuffer& out) {
    const Md5::Digest secret = digestOf({user.view(), realm.view(), password.view()});
    out.append(hashA1(secret, nonce.view(), cnonce.view(), authzid.view()));
}

void DigestMD5::calcA2Sb(const StringBuffer& qop, const StringBuffer& uri, const StringBuffer& method,
                         StringBuffer& out) {
    out.setString(textOfA2(qop.view(), uri.view(), method.view(), kEmptyEntityHash));
}

void DigestMD5::responseSb(const StringBuffer& user, const StringBuffer& realm, const StringBuffer& password,
                           const StringBuffer& nonce, const StringBuffer& cnonce, const StringBuffer& authzid,
                           const StringBuffer& qop, const StringBuffer& uri, const StringBuffer& nc,
                           const StringBuffer& method, StringBuffer& out) {
    StringBuffer ha1;
    calcHA1Sb(user, realm, password, nonce, cnonce, authzid, ha1);
    StringBuffer a2;
    calcA2Sb(qop, uri, method, a2);
    out.append(hexDigestOf({ha1.view(), nonce.view(), nc.view(), cnonce.view(), qop.view(), hexDigestOf({a2.view()})}));
}

} // namespace Zandrel
