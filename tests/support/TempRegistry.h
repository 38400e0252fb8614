#pragma once

#include "platform/RegistryKey.h"
#include "support/Files.h"

namespace Zandrel::test {

/// An empty registry that stands in for the real one for as long as the object lives.
class TempRegistry {
public:
    TempRegistry() : m_previous(platform::exchangeRegistryRoots({m_directory / "user", m_directory / "machine"})) {}
    ~TempRegistry() { platform::exchangeRegistryRoots(m_previous); }

    /// Holds the roots "user" and "machine", once they are written to.
    const TempDirectory& directory() const { return m_directory; }

private:
    TempDirectory m_directory;
    platform::RegistryRoots m_previous;
};

} // namespace Zandrel::test
