#pragma once

#include "platform/Bytes.h"

namespace Zandrel::platform {

/// A hint that `block` is about to be written, so that the system can supply its pages at once and not fault by fault.
/// The bytes stay as they are.
void prepareForWriting(ByteSpan block);

} // namespace Zandrel::platform
