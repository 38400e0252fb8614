/*
 * Finds out which instruction set extensions the processor offers, once, and keeps the answer for
 * the rest of the run.
 */
#include "platform/Cpu.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace Zandrel::platform {
namespace {

#if defined(__x86_64__)

constexpr unsigned kExtendedFeaturesLeaf = 7;

CpuFeatures detectFeatures() {
    // Not every compiler's __builtin_cpu_supports knows the newer extensions.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // On a processor without this leaf the call fails and leaves the registers at zero, so `sha`
    // comes out false.
    __get_cpuid_count(kExtendedFeaturesLeaf, 0, &eax, &ebx, &ecx, &edx);

    __builtin_cpu_init();
    const bool sse41 = __builtin_cpu_supports("sse4.1");
    CpuFeatures features;
    features.aes = sse41 && __builtin_cpu_supports("aes");
    features.avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    features.carrylessMultiply = sse41 && __builtin_cpu_supports("pclmul");
    features.sha = sse41 && (ebx & bit_SHA) != 0;
    return features;
}

#else

CpuFeatures detectFeatures() {
    return {};
}

#endif

} // namespace

const CpuFeatures& cpuFeatures() {
    // The language runs this initialisation once, even when several threads arrive together.
    static const CpuFeatures features = detectFeatures();
    return features;
}

} // namespace Zandrel::platform
