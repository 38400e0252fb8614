#pragma once

#include "platform/Bytes.h"

#include <optional>
#include <vector>

namespace Zandrel::platform {

/// The values are the algorithms' identifiers in a provider's list.
enum class HashAlgorithm : std::uint32_t { Md2 = 0x8001, Sha1 = 0x8004 };

/// The step at which a digest failed.
enum class HashError { None, Creating, Hashing, GettingSize, GettingValue };

/// The digests of the system's cryptography services. They need no key container.
class HashProvider {
public:
    /// Nothing when the services cannot be started.
    static std::optional<HashProvider> acquire();

    /// `digest` holds the result when there is no error.
    [[nodiscard]] HashError hash(HashAlgorithm algorithm, ByteView message, std::vector<std::uint8_t>& digest) const;

private:
    HashProvider() = default;
};

} // namespace Zandrel::platform
