#pragma once

namespace Zandrel::platform {

/// Writes `diagnostic` to standard error and aborts. For programming errors only, never for bad input.
[[noreturn]] void stopWithDiagnostic(const char* diagnostic) noexcept;

} // namespace Zandrel::platform
