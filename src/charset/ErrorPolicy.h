#pragma once

#include "charset/CodePages.h"

#include <string>

namespace Zandrel {

/// What a conversion writes in place of a character that it cannot convert. The bytes go into the output as they are,
/// whatever its encoding.
enum class ErrorAction {
    Drop = 0,
    Substitute = 1,   ///< the policy's `substitute`
    HexReference = 2, ///< "&#x", the character's bytes in the source as hexadecimal digits, ";"
    AltCodePage = 6,  ///< the character in the policy's `altCodePage`
    PassThrough = 7,  ///< the character's bytes in the source
};

struct ErrorPolicy {
    ErrorAction action = ErrorAction::Drop;
    int altCodePage = codepage::kNone; ///< `kNone` stands for the target of the conversion
    std::string substitute;
};

} // namespace Zandrel
