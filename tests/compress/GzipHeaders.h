#pragma once

#include "support/Process.h"

#include <string>

namespace Zandrel::test {

/// A gzip header whose flags ask for a header CRC, followed by that CRC as Python's zlib gives it: the low two bytes
/// of the CRC-32 of the header, least significant first.
inline std::string withHeaderCrc(const std::string& header) {
    return header + outputOf(python("import sys, zlib; data = open(sys.argv[1], 'rb').read()\n"
                                    "sys.stdout.buffer.write((zlib.crc32(data) & 0xFFFF).to_bytes(2, 'little'))",
                                    {TempDirectory().write("header", header)}));
}

} // namespace Zandrel::test
