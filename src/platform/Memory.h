#pragma once

#include "platform/Bytes.h"

#include <cstddef>

namespace Zandrel::platform {

/// A hint that `block` is about to be written, so that the system can supply its pages at once and not fault by fault.
/// The bytes stay as they are.
void prepareForWriting(ByteSpan block);

/// At least `size` bytes of zeroed memory straight from the system, apart from the heap, for an allocation too large
/// for the heap to keep once it is freed. The system is asked to back it with huge pages where it offers them, so that
/// first touching it costs one fault per huge page and not one per page. Pages that are never touched take no memory.
/// Empty when the system refuses; then `size` is best taken from the heap.
ByteSpan mapWholePages(std::size_t size);

/// Gives back at once, to the system, what `mapWholePages` returned.
void unmapWholePages(ByteSpan pages) noexcept;

} // namespace Zandrel::platform
