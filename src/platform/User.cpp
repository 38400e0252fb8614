/*
 * Looks up the effective user in the account database, and falls back on the number.
 */
#include "platform/User.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Zandrel::platform {

std::string userName() {
    constexpr std::size_t kRoomForTheRecord = 16 * 1024;
    // `pw_name` points into this buffer, which must live until the name is copied.
    std::vector<char> texts(kRoomForTheRecord);
    passwd record{};
    passwd* found = nullptr;
    ::getpwuid_r(::geteuid(), &record, texts.data(), texts.size(), &found);
    return found ? found->pw_name : std::to_string(::geteuid());
}

} // namespace Zandrel::platform
