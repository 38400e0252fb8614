/*
 * Tests when a progress monitor calls back with a percentage, when it merely polls for an abort,
 * and how it keeps its amounts in range. The fixture is the callback receiver itself and writes
 * the calls into a string, which the tests compare and empty. Time passes only through the fake
 * clock, so the waits are exact and cost nothing.
 */
#include "base/ProgressMonitor.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace Zandrel {
namespace {

class Progress : public testing::Test, public ProgressEvent {
protected:
    void percentDone(std::uint32_t percent, bool& abort) override { note(std::to_string(percent), abort); }
    void abortCheck(bool& abort) override { note("poll", abort); }

    std::string takeCalls() { return std::exchange(m_calls, {}); }
    void abortOnNextCall() { m_abortNext = true; }
    void wait(std::uint32_t milliseconds) { m_clock.sleep(milliseconds); }

private:
    // The abort flag must arrive as false, even after an earlier abort. A requested abort is
    // raised for one call and then disarmed.
    void note(const std::string& call, bool& abort) {
        EXPECT_FALSE(abort);
        m_calls += call + ' ';
        abort = std::exchange(m_abortNext, false);
    }

    test::FakeClock m_clock;
    std::string m_calls;
    bool m_abortNext = false;
};

TEST_F(Progress, JudgesThePercentOnLeadingDigits) {
    // Large values lose trailing digits before the division, so 1,000,000 of 1,000,001 gives 100
    // where exact arithmetic gives 99. A total of 0 counts as done.
    const std::tuple<std::uint64_t, std::uint64_t, std::uint32_t> cases[] = {
        {0, 0, 100},
        {2, 3, 66},
        {1'234'567, 2'500'000, 49},
        {1'000'000, 1'000'001, 100},
        {UINT64_MAX / 2, UINT64_MAX, 49},
        {UINT64_MAX, 5, 100},
    };
    for (const auto& [done, total, expected] : cases)
        EXPECT_EQ(ProgressMonitor::percent(done, total), expected) << done << " of " << total;
}

TEST_F(Progress, ReportsOnlyARisingPercent) {
    ProgressMonitor monitor(this, 1000);
    // The amounts reach 9, 10, 15 and 500, which is 0, 1, 1 and 50 percent, so two steps stay
    // silent.
    for (const std::uint64_t amount : {9U, 1U, 5U, 485U})
        monitor.consumeProgress(amount);
    // Going back to 10 percent is not reported but lowers the mark, so 20 is reported next.
    monitor.setAmountDone(100);
    monitor.setAmountDone(200);
    monitor.finish();
    wait(1000);
    monitor.finish();
    EXPECT_EQ(takeCalls(), "1 50 20 100 ");
}

TEST_F(Progress, PollsOnlyAfter300MillisecondsWithoutACallback) {
    ProgressMonitor monitor(this, 1000);
    wait(300);
    monitor.heartbeat();
    EXPECT_EQ(takeCalls(), "");
    wait(1);
    // Setting the amount does not poll even though 301 ms have passed; the next step does.
    monitor.setAmountDone(1);
    EXPECT_EQ(takeCalls(), "");
    monitor.consumeProgress(0);
    monitor.heartbeat();
    EXPECT_EQ(takeCalls(), "poll ");
    wait(301);
    // The total amount is now 10, so 1 percent is reported instead of a poll, and that call
    // restarts the waiting time as well.
    monitor.consumeProgress(9);
    monitor.heartbeat();
    EXPECT_EQ(takeCalls(), "1 ");
}

TEST_F(Progress, KeepsAnAbortUntilReset) {
    ProgressMonitor monitor(this, 100);
    abortOnNextCall();
    monitor.consumeProgress(1);
    monitor.consumeProgress(1);
    // Callbacks go on after the abort and answer false, which must not clear the request.
    monitor.setAmountDone(50);
    wait(301);
    monitor.heartbeat();
    EXPECT_TRUE(monitor.abortRequested());

    monitor.reset(0);
    EXPECT_FALSE(monitor.abortRequested());
    abortOnNextCall();
    wait(301);
    // With a total of 0 there is no percentage to report, so this step polls.
    monitor.consumeProgress(1);
    EXPECT_TRUE(monitor.abortRequested());
    EXPECT_EQ(takeCalls(), "1 2 50 poll poll ");
}

TEST_F(Progress, ClampsInsteadOfWrapping) {
    ProgressMonitor monitor(nullptr, 6'000'000'000);
    monitor.consumeProgress(5'000'000'000);
    EXPECT_EQ(monitor.getAmountRemaining(), 1'000'000'000U);
    monitor.consumeProgress(UINT64_MAX);
    EXPECT_EQ(monitor.getAmountDone(), 6'000'000'000U);
    // The amount done now exceeds the total, and the remainder must be 0 instead of wrapping.
    monitor.setTotal(10);
    EXPECT_EQ(monitor.getAmountRemaining(), 0U);
}

TEST_F(Progress, FindsTagsBySubstring) {
    ProgressMonitor monitor(nullptr, 0);
    monitor.addTag("unzip");
    // Tags can be matched with surrounding colons, so ":zip:" asks for the whole tag while "zip"
    // also matches inside "unzip".
    EXPECT_TRUE(monitor.hasTag("zip"));
    EXPECT_TRUE(monitor.hasTag(":unzip:"));
    EXPECT_FALSE(monitor.hasTag(":zip:"));
}

} // namespace
} // namespace Zandrel
