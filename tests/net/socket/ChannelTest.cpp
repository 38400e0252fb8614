/*
 * Runs one set of tests over a plain socket and over TLS, so that callers can use either through
 * `Channel`. `connectTo` starts a scripted server and connects, `ask` also sends a request to draw
 * the scripted reply, and the tests then read through `channel()`. They pin down read limits, the
 * kinds of ending, reuse and failing sends.
 */
#include "net/socket/SChannel.h"
#include "support/ScriptedServer.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using test::Reply;
using test::ScriptedServer;
using test::Then;

constexpr std::string_view kRequest = "GET / HTTP/1.1\r\n\r\n";

/// Everything here holds for a plain socket (false) and for TLS (true) alike.
class AnyChannel : public testing::TestWithParam<bool> {
protected:
    // A failed ASSERT in here ends this helper, not the test that called it.
    template <class Behaviour>
    void connectTo(Behaviour behaviour, std::uint32_t timeoutMs = 10'000) {
        std::optional<test::ServerTls> tls;
        if (GetParam())
            tls = test::TestAuthority::instance().good();
        m_server.emplace(std::move(behaviour), tls);

        bool notFound = false;
        m_plain.setReadTimeoutMs(timeoutMs);
        ASSERT_TRUE(m_plain.connect("127.0.0.1", m_server->port(), m_log, notFound));
        m_secure.setHost("127.0.0.1");
        ASSERT_TRUE(!GetParam() || m_secure.connectOverSocket(m_plain, m_log));
    }

    void ask(Reply reply, std::uint32_t timeoutMs = 10'000) {
        connectTo(std::vector{std::move(reply)}, timeoutMs);
        ASSERT_TRUE(channel().sendAll(asBytes(kRequest), m_log));
    }

    // The cast gives both branches a common type; the two classes are otherwise unrelated operands
    // for `?:`.
    Channel& channel() { return GetParam() ? static_cast<Channel&>(m_secure) : m_plain; }

    std::optional<ScriptedServer> m_server;
    ZandrelSocket m_plain;
    SChannel m_secure;
    LogNull m_log;
    DataBuffer m_body;
    std::string_view m_text;
};

INSTANTIATE_TEST_SUITE_P(, AnyChannel, testing::Bool(), [](const auto& tls) { return tls.param ? "Tls" : "Plain"; });

TEST_P(AnyChannel, ReadsTheSameHoweverTheBytesAreSplit) {
    for (const std::size_t pieceSize : {0, 1, 7}) {
        ask({"head\r\nbare\n\r\n5\r\nhello, and the rest", Then::Close, pieceSize});
        ASSERT_EQ(channel().readHead(100, m_text, m_log), ReadStatus::Ok);
        EXPECT_EQ(m_text, "head\r\nbare\n\r\n");
        // Limits include the line end: `5\r\n` is exactly 3 bytes.
        ASSERT_EQ(channel().readLine(3, m_text, m_log), ReadStatus::Ok);
        EXPECT_EQ(m_text, "5\r\n");
        m_body.clear();
        ASSERT_EQ(channel().readExactly(5, m_body, m_log), ReadStatus::Ok);
        EXPECT_EQ(m_body.text(), "hello");
        // Appends to the 5 bytes already in `m_body`. The limit of 14 counts just the new ones,
        // which are exactly that many.
        ASSERT_EQ(channel().readToClose(14, m_body, m_log), ReadStatus::Ok);
        EXPECT_EQ(m_body.text(), "hello, and the rest");
    }
}

TEST_P(AnyChannel, CarriesLargeBodiesBothWaysAndReadsNoFurtherThanAsked) {
    const std::string body = test::randomBytes(3'000'001);
    connectTo([](const test::ReceivedRequest& request) { return Reply("ok\n" + request.body + "next\n"); });
    ASSERT_TRUE(channel().sendAll(asBytes("PUT / HTTP/1.1\r\nContent-Length: 3000001\r\n\r\n" + body), m_log));

    ASSERT_EQ(channel().readLine(10, m_text, m_log), ReadStatus::Ok);
    ASSERT_EQ(channel().readExactly(body.size(), m_body, m_log), ReadStatus::Ok);
    EXPECT_TRUE(m_body.text() == body);
    ASSERT_EQ(channel().readLine(10, m_text, m_log), ReadStatus::Ok);
    EXPECT_EQ(m_text, "next\n");
    // The 8 are `ok\n` and `next\n`. TLS overhead isn't counted, as the same sum holds for both
    // kinds.
    EXPECT_EQ(channel().bytesReceived(), body.size() + 8);
}

TEST_P(AnyChannel, TellsTheEndingsApart) {
    const std::pair<Then, ReadStatus> cases[] = {
        {Then::Close, ReadStatus::Closed},
        {Then::CutOff, GetParam() ? ReadStatus::Failed : ReadStatus::Closed},
        {Then::Reset, ReadStatus::Failed},
        {Then::Stall, ReadStatus::TimedOut},
    };
    for (const auto& [ending, expected] : cases) {
        ask({"short", ending}, ending == Then::Stall ? 50 : 10'000);
        // Asks for more than can ever come. The buffer must grow with what arrives rather than
        // with what was asked for, hence the check of its capacity.
        EXPECT_EQ(channel().readExactly(UINT64_MAX, m_body, m_log), expected);
        EXPECT_LT(m_body.getCapacity(), 100'000U);
        // After an orderly close, `readToClose` would succeed, so that case is left out.
        if (expected != ReadStatus::Closed) {
            EXPECT_EQ(channel().readToClose(100, m_body, m_log), expected) << "asking again must not change the story";
        }
    }
}

TEST_P(AnyChannel, StopsAtTheCallersLimits) {
    ask({"1234\n6\n\nrest", Then::Close});
    // With its line end the line has 5 bytes. A refused read consumes nothing: the head read next
    // still starts at `1234` and takes 5 + 2 + 1 = 8 bytes, so 7 is too few.
    EXPECT_EQ(channel().readLine(4, m_text, m_log), ReadStatus::TooLong);
    EXPECT_EQ(channel().readHead(7, m_text, m_log), ReadStatus::TooLong);
    EXPECT_EQ(channel().readHead(8, m_text, m_log), ReadStatus::Ok);
    EXPECT_EQ(channel().readToClose(3, m_body, m_log), ReadStatus::TooLong);
}

TEST_P(AnyChannel, IsReusableOnlyWhileThePeerIsThereAndSilent) {
    ask("one\nunasked\n");
    ASSERT_EQ(channel().readLine(10, m_text, m_log), ReadStatus::Ok);
    // Bytes nobody asked for are still waiting, and the next answer would be confused with them.
    EXPECT_FALSE(channel().isReusable());
    ASSERT_EQ(channel().readLine(10, m_text, m_log), ReadStatus::Ok);
    EXPECT_TRUE(channel().isReusable());

    m_server->closeConnections();
    // `isConnected` doesn't notice that the peer has gone; `isReusable` does.
    EXPECT_TRUE(channel().isConnected());
    EXPECT_FALSE(channel().isReusable());
}

TEST_P(AnyChannel, SendingFailsWithoutASignalWhenThePeerHasGoneOrTakesNothing) {
    const std::string megabyte(1 << 20, 'x');
    for (const Then ending : {Then::Close, Then::Stall}) {
        ask({"", ending}, 50);
        int sent = 0;
        // The system's buffers take some data before a send fails, so the loop goes on up to 200
        // MB. Writing to a closed socket can raise SIGPIPE, which would end the whole test
        // process.
        while (sent < 200 && channel().sendAll(asBytes(megabyte), m_log))
            ++sent;
        EXPECT_LT(sent, 200);
        EXPECT_FALSE(channel().sendAll(asBytes(test::repeated(megabyte, 8)), m_log));
        channel().close();
    }
}

} // namespace
} // namespace Zandrel
