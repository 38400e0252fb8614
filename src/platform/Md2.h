#pragma once

#include "platform/Bytes.h"

#include <array>

namespace Zandrel::platform {

/// MD2 (RFC 1319), which systems no longer provide. It is broken, and here only for old digests.
std::array<std::uint8_t, 16> md2Of(ByteView message);

} // namespace Zandrel::platform
