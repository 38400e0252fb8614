#pragma once

#include "platform/Bytes.h"

#include <string>

namespace Zandrel {

/// Mac Arabic has a second, right-to-left copy of the digits and of much ASCII punctuation. This gives `text` with
/// those bytes replaced by their ordinary twins, and every run of right-to-left bytes reversed.
std::string withoutRightToLeftForms(ByteView text);

} // namespace Zandrel
