/*
 * Computes HMAC-MD5 with the `Hmac` template, which takes the key first where `hmacMd5` takes the
 * text first.
 */
#include "base/HmacMD5.h"

#include "base/Hmac.h"
#include "base/StringBuffer.h"

namespace Zandrel {

Md5::Digest HmacMD5::hmacMd5(ByteView text, ByteView key) {
    return Hmac<Md5>::of(key, text);
}

void HmacMD5::hmacMd5Sb(const StringBuffer& key, const StringBuffer& text, StringBuffer& out) {
    out.append(asText(hmacMd5(asBytes(text.view()), asBytes(key.view()))));
}

} // namespace Zandrel
