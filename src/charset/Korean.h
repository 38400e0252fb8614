#pragma once

#include "platform/Bytes.h"

namespace Zandrel {

class DataBuffer;

/// Moves Korean text between EUC-KR and ISO-2022-KR (RFC 1557), byte by byte, without any knowledge of Unicode.
/// Both directions append to `out`, and drop half a character at the end of the input.
class Korean {
public:
    static void iso2022ToEuc(ByteView iso2022, DataBuffer& out);

    /// False when a character was dropped: ISO-2022-KR cannot hold the codes that page 949 adds to EUC-KR.
    [[nodiscard]] static bool eucToIso2022(ByteView euc, DataBuffer& out);
};

} // namespace Zandrel
