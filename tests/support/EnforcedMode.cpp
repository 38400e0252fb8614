/*
 * Sets a file's mode and takes from the calling thread the capabilities that let root ignore
 * modes. The destructor undoes both. Capabilities belong to a thread, so the object must be
 * destroyed on the thread that made it.
 */
#include "support/EnforcedMode.h"

#include "support/Files.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace Zandrel::test {
namespace {

// These are capabilities 1 and 2, so the mask is 6 and fits in the first word.
constexpr std::uint32_t kOverridingModes = 1U << CAP_DAC_OVERRIDE | 1U << CAP_DAC_READ_SEARCH;

/// Applies `change` to the first word of the thread's effective capabilities.
template <typename Change>
bool changeCapabilities(Change change) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct words[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, words) != 0)
        return false;
    // Only the effective set changes; the permitted set stays, which is what allows raising it
    // again later.
    change(words[0].effective);
    return ::syscall(SYS_capset, &header, words) == 0;
}

} // namespace

EnforcedMode::EnforcedMode(std::string path, unsigned mode)
    : m_path(std::move(path)), m_previousMode(permissionsOf(m_path)) {
    const auto drop = [&](std::uint32_t& effective) {
        m_previousCapabilities = effective;
        effective &= ~kOverridingModes;
    };
    if (::chmod(m_path.c_str(), mode) != 0 || !changeCapabilities(drop))
        throw std::runtime_error("cannot enforce the mode of " + m_path);
}

EnforcedMode::~EnforcedMode() {
    // Capabilities return first, so that the path lookup in `chmod` has them again.
    changeCapabilities([&](std::uint32_t& effective) { effective = m_previousCapabilities; });
    ::chmod(m_path.c_str(), m_previousMode);
}

} // namespace Zandrel::test
