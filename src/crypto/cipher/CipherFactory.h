#pragma once

#include "crypto/cipher/SymmetricAlgorithm2.h"

#include <memory>

namespace Zandrel {

/// A new cipher in its default mode. Null for a number that names none.
std::unique_ptr<SymmetricAlgorithm2> createCipher(CryptHeader::Cipher cipher);

} // namespace Zandrel
