#pragma once

#include "platform/HashProvider.h"

namespace Zandrel {

class DataBuffer;
class LogBase;

/// Digests computed by the system's provider.
class Hashing {
public:
    /// The digest replaces the content of `out`, which may be `in`. An empty input is refused, and a failure leaves
    /// `out` alone.
    [[nodiscard]] static bool sha1(const DataBuffer& in, DataBuffer& out, LogBase& log);
    [[nodiscard]] static bool md2(const DataBuffer& in, DataBuffer& out, LogBase& log);

    static std::optional<platform::HashProvider> acquireDefaultCsp() { return platform::HashProvider::acquire(); }
};

} // namespace Zandrel
