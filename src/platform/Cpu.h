#pragma once

namespace Zandrel::platform {

/// The x86-64 extensions for which some algorithm has a faster form. All are false on other processors.
struct CpuFeatures {
    bool aes = false;               ///< AES-NI, with SSE4.1
    bool avx2 = false;              ///< AVX2, with BMI1 and BMI2
    bool carrylessMultiply = false; ///< PCLMULQDQ, with SSE4.1
    bool sha = false;               ///< the SHA-1 and SHA-256 instructions, with SSE4.1
};

/// What this processor has; asked once.
const CpuFeatures& cpuFeatures();

} // namespace Zandrel::platform
