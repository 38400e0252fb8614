#pragma once

#include "base/HmacMD5.h"

#include <string>

/// The digests of the DIGEST-MD5 mechanism, named as in RFC 2831. A null text counts as empty unless stated otherwise.
/// Results that are text are 32 lower-case hexadecimal digits.
namespace Zandrel {

/// True when every character of the text exists in ISO 8859-1.
bool isIso8859_1(std::string_view utf8);

/// Feeds `data` to the context; with `convert`, as the ISO 8859-1 form of text that `isIso8859_1` accepts.
void md5UpdateIso8859_1(MD5Context& context, bool convert, ByteView data);

/// The user name and the password are each hashed in ISO 8859-1 where they can be.
Md5::Digest digestCalcSecret(const char* user, const char* realm, std::string_view password);

std::string digestCalcHA1(const char* user, const char* realm, const char* password, const char* authzid,
                          const char* nonce, const char* cnonce);

/// `hEntity` counts unless `qop` is "auth". An empty `qop` leaves out `nc` and `cnonce` too.
std::string digestCalcResponse(const char* ha1, const char* nonce, const char* nc, const char* cnonce, const char* qop,
                               const char* uri, const char* method, const char* hEntity);

/// Appends the response value; nothing for a null `nonce`. A null `qop` stands for "auth".
void digestResponse(const char* user, const char* realm, const char* nonce, const char* nc, const char* cnonce,
                    const char* qop, const char* uri, const char* password, const char* authzid, const char* method,
                    StringBuffer& out);

} // namespace Zandrel
