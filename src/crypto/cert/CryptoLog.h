#pragma once

#include "base/LogBase.h"
#include "platform/CryptoError.h"

#include <string>

namespace Zandrel {

/// Records the error that consists of `label` and the text for `reason`, and gives false.
inline bool failBecause(const char* label, platform::CryptoError reason, LogBase& log) {
    return log.fail((std::string(label) + describe(reason)).c_str());
}

/// The same with the thread's last error, which must be fresh.
inline bool failWithLastError(const char* label, LogBase& log) {
    return log.fail((label + platform::lastErrorText()).c_str());
}

} // namespace Zandrel
