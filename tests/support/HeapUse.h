#pragma once

#include <cstddef>

namespace Zandrel::test {

/// The bytes that the process has allocated and not yet freed.
std::size_t heapBytesInUse();

} // namespace Zandrel::test
