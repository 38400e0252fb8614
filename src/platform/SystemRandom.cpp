#include "platform/SystemRandom.h"

#include "platform/Fatal.h"

#include <sys/random.h>

#include <cerrno>

namespace Zandrel::platform {

void fillRandom(ByteSpan out) {
    while (!out.empty()) {
        const ssize_t count = ::getrandom(out.data(), out.size(), 0);
        if (count >= 0)
            out = out.subspan(static_cast<std::size_t>(count));
        else if (errno != EINTR)
            stopWithDiagnostic("the system's random source is not available");
    }
}

} // namespace Zandrel::platform
