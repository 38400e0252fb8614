#pragma once

#include "platform/Bytes.h"

namespace Zandrel::platform {

/// Fills `out` from the system's random source, fit for salts, keys and names that must not be guessed.
/// There is no weaker fallback: a system without such a source stops the process with a diagnostic.
void fillRandom(ByteSpan out);

} // namespace Zandrel::platform
