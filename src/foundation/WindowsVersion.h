#pragma once

namespace Zandrel {

/// Tells the releases of Windows apart by their version numbers.
/// The system that we run on counts as a member of the NT family that is later than all of these.
class WindowsVersion {
public:
    enum class Family { Windows9x = 1, Nt = 2 };

    constexpr WindowsVersion() = default;
    constexpr WindowsVersion(Family family, int major, int minor) : m_family(family), m_major(major), m_minor(minor) {}

    constexpr bool isWin95_98_ME() const { return isWin95() || isWin98() || isWinME(); }
    constexpr bool isWin95() const { return m_family == Family::Windows9x && m_minor == 0; }
    constexpr bool isWin98() const { return m_family == Family::Windows9x && m_minor == 10; }
    constexpr bool isWinME() const { return m_family == Family::Windows9x && m_minor == 90; }
    constexpr bool isWinNT4() const { return m_family == Family::Nt && m_major == 4; }
    constexpr bool isWin2000() const { return m_family == Family::Nt && m_major == 5 && m_minor == 0; }
    constexpr bool isWinXP() const { return m_family == Family::Nt && m_major == 5 && m_minor != 0; }

private:
    Family m_family = Family::Nt;
    int m_major = 10;
    int m_minor = 0;
};

} // namespace Zandrel
