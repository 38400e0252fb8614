#pragma once

#include <cstdlib>

namespace Zandrel {

/// Ends the run, so that the fuzzer keeps the input, unless a property `holds`.
inline void require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace Zandrel
