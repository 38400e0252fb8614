#pragma once

#include <cstdint>
#include <string>

namespace Zandrel::test {

/// Gives a file or directory a mode for as long as the object lives, and makes the calling thread obey modes even if
/// it is root's. Throws when it cannot.
class EnforcedMode {
public:
    EnforcedMode(std::string path, unsigned mode);
    EnforcedMode(const EnforcedMode&) = delete;
    EnforcedMode& operator=(const EnforcedMode&) = delete;
    ~EnforcedMode();

private:
    std::string m_path;
    unsigned m_previousMode;
    std::uint32_t m_previousCapabilities = 0;
};

} // namespace Zandrel::test
