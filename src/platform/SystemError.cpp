#include "platform/SystemError.h"

#include "platform/Bytes.h"

#include <cerrno>
#include <cstring>

namespace Zandrel::platform {

int lastErrorCode() {
    return errno;
}

void setLastErrorCode(int code) {
    errno = code;
}

std::string errorText(int code) {
    return std::string(viewOf(::strerrordesc_np(code)));
}

} // namespace Zandrel::platform
