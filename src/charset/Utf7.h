#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

class DataBuffer;

/// Appends the UTF-7 form (RFC 2152) of UTF-16LE text, without a byte-order mark. The optional direct characters are
/// written in base64, and every run is closed by "-".
void utf7_encode(ByteView utf16, DataBuffer& out);

/// Appends UTF-16LE. Malformed text gives false, and is decoded as far as it can be all the same.
[[nodiscard]] bool utf7_decode(ByteView utf7, DataBuffer& out);

/// The same with "&" as the shift character and "," in place of "/".
void utf7_encodeModified(ByteView utf16, DataBuffer& out);
[[nodiscard]] bool utf7_decodeModified(ByteView utf7, DataBuffer& out);

} // namespace Zandrel
