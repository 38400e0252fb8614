#pragma once

#include "platform/Bytes.h"

#include <string>
#include <string_view>

namespace Zandrel::test {

/// Two lower-case digits for each byte.
std::string toHex(ByteView bytes);
std::string toHex(std::string_view bytes);

/// The bytes that `digits` spells; blanks between them are ignored.
std::string fromHex(std::string_view digits);

/// Bytes that do not compress, the same for the same seed.
std::string randomBytes(std::size_t size, unsigned seed = 1);

std::string repeated(std::string_view text, std::size_t times);

} // namespace Zandrel::test
