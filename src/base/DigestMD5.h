#pragma once

#include "base/Md5.h"

namespace Zandrel {

class DataBuffer;
class StringBuffer;

/// The MD5 digest of a buffer, and the client's side of the DIGEST-MD5 mechanism (RFC 2831).
class DigestMD5 {
public:
    static Md5::Digest digestString(const StringBuffer& text);
    static Md5::Digest digestData(const DataBuffer& data);

    /// Appends two lower-case digits for each byte.
    static void appendHex(ByteView data, StringBuffer& out);

    /// Appends the answer to a server's challenge, for authentication only. `authzid` may be empty.
    /// False, with nothing appended, when the challenge is malformed, is stale or has no nonce.
    [[nodiscard]] static bool buildResponse(const StringBuffer& user, const StringBuffer& authzid,
                                            const StringBuffer& password, const StringBuffer& service,
                                            const StringBuffer& host, const StringBuffer& challenge, StringBuffer& out);

    /// Appends the digest of A1 in hexadecimal. Unlike `digestCalcHA1`, converts nothing to ISO 8859-1.
    static void calcHA1Sb(const StringBuffer& user, const StringBuffer& realm, const StringBuffer& password,
                          const StringBuffer& nonce, const StringBuffer& cnonce, const StringBuffer& authzid,
                          StringBuffer& out);

    /// Replaces `out` with the text of A2.
    static void calcA2Sb(const StringBuffer& qop, const StringBuffer& uri, const StringBuffer& method,
                         StringBuffer& out);

    /// Appends the response value that follows from `calcHA1Sb` and `calcA2Sb`.
    static void responseSb(const StringBuffer& user, const StringBuffer& realm, const StringBuffer& password,
                           const StringBuffer& nonce, const StringBuffer& cnonce, const StringBuffer& authzid,
                           const StringBuffer& qop, const StringBuffer& uri, const StringBuffer& nc,
                           const StringBuffer& method, StringBuffer& out);
};

} // namespace Zandrel
