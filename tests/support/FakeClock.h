#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace Zandrel::test {

/// The clock of the calling thread for as long as the object lives. Time passes only by sleeping, which is instant.
class FakeClock final : public platform::Clock::Source {
public:
    /// Starts at tick 0. `zoneBias` is UTC less local time, in minutes.
    explicit FakeClock(std::int64_t unixSeconds = 0, int zoneBias = 0)
        : m_start(FILETIME::fromUnixTime(unixSeconds)), m_zoneBias(zoneBias),
          m_previous(platform::Clock::exchangeSource(this)) {}
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    ~FakeClock() override { platform::Clock::exchangeSource(m_previous); }

    std::uint64_t tickCount() override { return m_elapsed; }
    FILETIME now() override { return {m_start.ticks + m_elapsed * (FILETIME::kTicksPerSecond / 1000)}; }
    int zoneBiasAt(FILETIME /*utc*/) override { return m_zoneBias; }
    void sleep(std::uint32_t milliseconds) override { m_elapsed += milliseconds; }

private:
    FILETIME m_start;
    int m_zoneBias;
    Source* m_previous;
    std::uint64_t m_elapsed = 0;
};

} // namespace Zandrel::test
