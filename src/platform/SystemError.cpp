#include "platform/SystemError.h"

#include "platform/CryptoError.h"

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
    const char* text = ::strerrordesc_np(code);
    return text ? text : describe(static_cast<CryptoError>(code));
}

} // namespace Zandrel::platform
