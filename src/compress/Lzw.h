#pragma once

// Streams in the .Z format, in constant memory. Both functions give 0 when done and -1 on failure, after which `out`
// keeps what it has been given. Without the magic bytes a stream begins with its flags.

namespace Zandrel {

class DataSource;
class Output;

/// Writes codes of up to 16 bits, and clears a full dictionary when it stops paying.
/// Fails when a read or write does; a failed write is also told on the standard output.
[[nodiscard]] int LzwCompress(DataSource& in, Output& out, bool withMagic);

/// Fails on invalid data, and when a read or write does. The format has no end mark, so data that is cut off
/// after its header merely gives fewer bytes. A stream of 9-bit codes also fails, once it has been read, when a common
/// writer could have made it from other data by writing a code too wide for 9 bits (`lzw::WideCodeWatch`).
[[nodiscard]] int LzwExpand(DataSource& in, Output& out, bool withMagic);

} // namespace Zandrel
