#include "base/DigestMD5.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/DigestCalculation.h"
#include "base/DigestScanner.h"
#include "base/StringBuffer.h"

namespace Zandrel {
namespace {

constexpr const char* kClientNonce = "VqhZtLmrKxwBnePd";
constexpr const char* kNonceCount = "00000001";
constexpr const char* kQualityOfProtection = "auth";
constexpr const char* kMethod = "AUTHENTICATE";

struct Challenge {
    std::string realm;
    std::string nonce;
    std::optional<std::string> charset;
};

/// Nothing for a challenge that cannot be answered.
std::optional<Challenge> parseChallenge(std::string_view text) {
    Challenge challenge;
    while (!text.empty()) {
        std::optional<DigestPair> pair = digestGetPair(text);
        if (!pair || ascii::equalsNoCase(pair->name, "stale"))
            return std::nullopt;
        if (ascii::equalsNoCase(pair->name, "realm"))
            challenge.realm = std::move(pair->value);
        else if (ascii::equalsNoCase(pair->name, "nonce"))
            challenge.nonce = std::move(pair->value);
        else if (ascii::equalsNoCase(pair->name, "charset"))
            challenge.charset = std::move(pair->value);
    }
    if (challenge.nonce.empty())
        return std::nullopt;
    return challenge;
}

std::string quoted(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

/// For a value that is written bare, as long as it cannot be mistaken for further directives.
std::string quotedUnlessToken(std::string_view value) {
    std::string_view rest = value;
    digestSkipToken(rest);
    return rest.empty() && value.find('"') == std::string_view::npos ? std::string(value) : quoted(value);
}

/// Every directive of the answer, up to the value of the last.
std::string directivesFor(const Challenge& challenge, std::string_view user, std::string_view authzid,
                          std::string_view uri) {
    std::string text = "username=" + quoted(user);
    if (!challenge.realm.empty())
        text.append(",realm=").append(quoted(challenge.realm));
    if (!authzid.empty())
        text.append(",authzid=").append(quoted(authzid));
    text.append(",nonce=").append(quoted(challenge.nonce));
    text.append(",cnonce=").append(quoted(kClientNonce));
    text.append(",nc=").append(kNonceCount);
    text.append(",qop=").append(kQualityOfProtection);
    if (challenge.charset)
        text.append(",charset=").append(quotedUnlessToken(*challenge.charset));
    text.append(",digest-uri=").append(quoted(uri));
    return text + ",response=";
}

} // namespace

Md5::Digest DigestMD5::digestString(const StringBuffer& text) {
    return Md5::of(asBytes(text.view()));
}

Md5::Digest DigestMD5::digestData(const DataBuffer& data) {
    return Md5::of(data.view());
}

void DigestMD5::appendHex(ByteView data, StringBuffer& out) {
    out.append(ascii::toHex(asText(data), ascii::kLowerHexDigits));
}

bool DigestMD5::buildResponse(const StringBuffer& user, const StringBuffer& authzid, const StringBuffer& password,
                              const StringBuffer& service, const StringBuffer& host, const StringBuffer& challenge,
                              StringBuffer& out) {
    const std::optional<Challenge> parsed = parseChallenge(challenge.getString());
    if (!parsed)
        return false;

    const std::string uri = std::string(service.getString()) + '/' + host.getString();
    StringBuffer response(directivesFor(*parsed, user.getString(), authzid.getString(), uri));
    digestResponse(user.getString(), parsed->realm.c_str(), parsed->nonce.c_str(), kNonceCount, kClientNonce,
                   kQualityOfProtection, uri.c_str(), password.getString(), authzid.getString(), kMethod, response);
    out.append(response.view());
    return true;
}

} // namespace Zandrel
