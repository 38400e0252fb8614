#include "platform/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace Zandrel::platform {

void stopWithDiagnostic(const char* diagnostic) noexcept {
    std::fprintf(stderr, "Zandrel: %s\n", diagnostic);
    std::abort();
}

} // namespace Zandrel::platform
