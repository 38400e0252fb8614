#pragma once

#include "base/Md5.h"

namespace Zandrel {

class StringBuffer;

using MD5Context = Md5;

/// MD5 over a context that the caller keeps, and HMAC-MD5 (RFC 2104).
class HmacMD5 {
public:
    static void md5Init(MD5Context& context) { context = {}; }
    static void md5Update(MD5Context& context, ByteView data) { context.update(data); }

    /// Zeroes the context, which needs `md5Init` before it is used again.
    static Md5::Digest md5Final(MD5Context& context) { return context.finish(); }

    static Md5::Digest hmacMd5(ByteView text, ByteView key);

    /// Appends the 16 raw bytes of the code to `out`.
    static void hmacMd5Sb(const StringBuffer& key, const StringBuffer& text, StringBuffer& out);
};

} // namespace Zandrel
