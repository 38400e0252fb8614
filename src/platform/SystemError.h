#pragma once

#include <string>

namespace Zandrel::platform {

/// The code that the calling thread's last failed system call left behind.
int lastErrorCode();
void setLastErrorCode(int code);

/// The system's message for `code`, in English whatever the locale; empty when it has none.
std::string errorText(int code);

inline std::string lastErrorText() {
    return errorText(lastErrorCode());
}

} // namespace Zandrel::platform
