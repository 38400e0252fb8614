#pragma once

#include "base/StringBuffer.h"

#include <array>
#include <cstdint>

namespace Zandrel {

/// The names from which `ZN_Crypt::setPreferences` chooses its provider and algorithms.
struct CryptoSettings {
    StringBuffer providerName;
    StringBuffer keyContainerName;
    StringBuffer hashAlgorithmName;
    StringBuffer encryptionAlgorithmName;

    /// The caller's own: copied with the record, and never read.
    std::array<std::uint32_t, 3> providerValues{};
    std::array<std::uint32_t, 2> hashValues{};

    void copyFrom(const CryptoSettings& other) { *this = other; }
};

} // namespace Zandrel
