#pragma once

#include "base/LogBase.h"
#include "platform/SystemError.h"

#include <string>

namespace Zandrel {

/// Records the system's reason for the thread's last failure as an error, and gives false.
/// Call it first: logging anything else may change that reason.
inline bool failWithSystemError(LogBase& log) {
    return log.fail(platform::lastErrorText().c_str());
}

} // namespace Zandrel
