#include "net/socket/ZandrelSocket.h"

#include "base/ExtPtrArray.h"
#include "base/MemoryDataSource.h"
#include "base/OutputDataBuffer.h"
#include "base/StringBuffer.h"
#include "foundation/ZandrelUrl.h"
#include "support/Aborter.h"
#include "support/FakeResolver.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using test::Aborter;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

/// A listener and the two ends of one connection to it.
class Sockets : public testing::Test {
protected:
    void SetUp() override {
        StringBuffer address;
        ASSERT_TRUE(m_listener.listenAnyPort(m_log));
        ASSERT_TRUE(m_listener.getLocalAddress(address, m_port));
        ASSERT_TRUE(m_client.connect(" LOCALHOST ", m_port, m_log, m_notFound));
        m_peer = m_listener.acceptConnection(m_log);
        ASSERT_TRUE(m_peer && m_peer->isConnected());
    }

    void peerSends(std::string_view bytes) { ASSERT_TRUE(m_peer->sendAll(asBytes(bytes), m_log)); }
    std::string received() { return std::string(std::exchange(m_received, {}).text()); }

    test::FakeResolver m_resolver{"www.two.test"};
    test::LineLog m_log;
    ZandrelSocket m_listener;
    ZandrelSocket m_client;
    std::unique_ptr<ZandrelSocket> m_peer;
    int m_port = 0;
    bool m_notFound = false;
    DataBuffer m_received;
    StringBuffer m_text;
};

TEST_F(Sockets, EveryKindOfReadTakesItsShareOfOneStream) {
    peerSends("A: b\r\n\r\n5\nx\r\nunix\ndos\r\nkey--123rest");
    m_peer->close();

    EXPECT_TRUE(m_client.receiveHeaderBlock(m_received, m_log, nullptr));
    EXPECT_EQ(received(), "A: b\r\n\r\n");
    EXPECT_TRUE(m_client.receiveCrlfLine(m_received, m_log, nullptr));
    EXPECT_EQ(received(), "5\nx\r\n");
    EXPECT_TRUE(m_client.receiveLine(m_received, m_log, nullptr, true));
    EXPECT_TRUE(m_client.receiveLine(m_received, m_log, nullptr, true));
    EXPECT_EQ(received(), "unix\r\ndos\r\n");
    EXPECT_TRUE(m_client.receiveUntil(m_text, "--", 100, false, m_log, nullptr));
    EXPECT_EQ(m_text.view(), "key--");

    ZandrelSocket heir;
    heir.takeOver(m_client);
    EXPECT_FALSE(m_client.isConnected() || m_client.pollReadable());
    EXPECT_FALSE(heir.receiveBytes(0, m_received, m_log, nullptr));
    EXPECT_FALSE(heir.receiveBytes(201'326'593, m_received, m_log, nullptr));
    EXPECT_TRUE(heir.receiveBytes(3, m_received, m_log, nullptr));
    EXPECT_EQ(received(), "123");
    EXPECT_TRUE(heir.receiveToEnd(m_received, m_log, nullptr));
    EXPECT_EQ(m_received.text(), "rest");
    EXPECT_THAT(m_log.take(), ElementsAre("error: The peer has closed the socket (TCP) connection"));
    EXPECT_FALSE(heir.isConnected());
    EXPECT_FALSE(heir.receiveSome(m_received, m_log, nullptr)) << "what the buffer held before is no success";
}

TEST_F(Sockets, FindsADelimiterAcrossReadsOrOnlyAtTheEnd) {
    peerSends("abc<end>x<end>y<end>tail");
    EXPECT_TRUE(m_client.receiveUntil(m_text, "<end>", 2, false, m_log, nullptr));
    EXPECT_EQ(m_text.view(), "abc<end>");
    EXPECT_TRUE(m_client.receiveUntil(m_text, "<end>", 4, true, m_log, nullptr));
    EXPECT_EQ(m_text.view(), "x<end>y<end>");

    m_client.setReadTimeoutMs(20);
    EXPECT_TRUE(m_client.receiveUntil(m_text, "<end>", 100, false, m_log, nullptr));
    EXPECT_EQ(m_text.view(), "tail");
    EXPECT_FALSE(m_client.receiveUntil(m_text, "<end>", 100, false, m_log, nullptr));
}

TEST_F(Sockets, ATimeoutOrAnAbortLeavesTheSocketOpen) {
    Aborter aborter;
    ProgressMonitor monitor(&aborter, 10'000);
    std::uint8_t bytes[4];
    std::size_t size = 0;
    bool timedOut = false;
    EXPECT_FALSE(m_client.receiveOnce(bytes, size, timedOut, m_log, &monitor));
    EXPECT_FALSE(timedOut);

    m_client.setReadTimeoutMs(0);
    EXPECT_FALSE(m_client.receiveOnce(bytes, size, timedOut, m_log, nullptr));
    EXPECT_TRUE(timedOut);

    monitor.reset(10'000);
    EXPECT_FALSE(m_client.sendBytes(asBytes(std::string(10'000, 'x')), m_log, &monitor));
    EXPECT_EQ(monitor.getAmountDone(), 4096U);
    EXPECT_THAT(m_log.take(),
                ElementsAre("error: WaitForData timed out.", "error: Socket send aborted by application"));

    peerSends("late, and more");
    ProgressMonitor counter(nullptr, 100);
    m_client.setReadTimeoutMs(UINT64_MAX);
    EXPECT_EQ(m_client.getReadTimeoutMs(), 5'000'000U);
    EXPECT_TRUE(m_client.receiveExact(bytes, m_log, &counter));
    EXPECT_EQ(asText(bytes), "late");
    EXPECT_EQ(counter.getAmountDone(), 4U);
}

TEST_F(Sockets, StreamsFromASourceToAnOutput) {
    const std::string bytes = test::randomBytes(10'000);
    MemoryDataSource source(asBytes(bytes));
    EXPECT_FALSE(m_client.sendBytes({}, m_log, nullptr));
    EXPECT_TRUE(m_client.sendFromSource(source, m_log, nullptr));
    EXPECT_THAT(m_log.take(), IsEmpty());
    m_client.close();

    OutputDataBuffer output(&m_received);
    EXPECT_TRUE(m_peer->receiveToOutput(999, nullptr, output, m_log));
    EXPECT_EQ(received(), bytes);
}

TEST_F(Sockets, ABrokenSourceOrOutputIsAFailure) {
    struct Unreadable final : DataSource {
        Unreadable() { setReadError(true); }
    } source;
    EXPECT_FALSE(m_client.sendFromSource(source, m_log, nullptr));

    struct SoonFull final : Output {
        std::size_t write(ByteView data) override { return data.front() == 'a' ? data.size() : 0; }
    } output;
    peerSends("ab");
    m_peer->close();
    EXPECT_FALSE(m_client.receiveToOutput(1, nullptr, output, m_log));
}

TEST_F(Sockets, ReportsWhyAConnectFailed) {
    EXPECT_FALSE(m_client.connect("127.0.0.1", m_port + 65'536, m_log, m_notFound));
    EXPECT_FALSE(m_client.isConnected());

    m_log.take();
    EXPECT_FALSE(m_client.connect("127.0.0.1", test::freePort(), m_log, m_notFound));
    EXPECT_FALSE(m_notFound);
    EXPECT_THAT(m_log.take(), ElementsAre("sockError=10061", "error: Connect function failed.",
                                          StartsWith("SocketError=WSAECONNREFUSED")));

    m_log.take();
    EXPECT_FALSE(m_client.connect("no.such.test", m_port, m_log, m_notFound));
    EXPECT_TRUE(m_notFound);
    EXPECT_THAT(m_log.take(), ElementsAre("error: Cannot get host by name.", "hostname=no.such.test"));
}

TEST_F(Sockets, GivesUpOnAListenerThatNeverAnswers) {
    // The system ignores further attempts once the listener's queue is full.
    ZandrelSocket queued[2];
    for (ZandrelSocket& socket : queued)
        ASSERT_TRUE(socket.connect("127.0.0.1", m_port, m_log, m_notFound));
    m_client.setConnectTimeoutSecs(1);
    EXPECT_FALSE(m_client.connect("127.0.0.1", m_port, m_log, m_notFound));
    EXPECT_THAT(m_log.take(), testing::IsSupersetOf({"error: Connection attempt timed out, trying again.",
                                                     "SocketError=WSAEWOULDBLOCK The socket would block."}));
}

TEST_F(Sockets, TriesOtherSpellingsOnlyOfANameThatDoesNotExist) {
    EXPECT_TRUE(m_client.connect("\"Two.test\"", m_port, m_log, m_notFound));
    EXPECT_THAT(m_resolver.asked(), ElementsAre("\"Two.test\"", "two.test", "www.two.test"));

    m_resolver.failTemporarily("two.test");
    EXPECT_FALSE(m_client.connect("two.test", m_port, m_log, m_notFound));
    EXPECT_FALSE(m_notFound);
}

TEST_F(Sockets, AreNotInheritedByChildPrograms) {
    const test::Process child({"sleep", "60"});
    m_peer->close();
    m_client.setReadTimeoutMs(5000);
    EXPECT_EQ(m_client.fill(m_log), ReadStatus::Closed);
}

TEST(HostNames, AreResolvedBothWays) {
    test::FakeResolver resolver;
    resolver.add("www.site.test", {"site.test", {{0xC0000201}, {0xC00002FE}}});
    resolver.add("10.0.0.1", {"10.0.0.1", {{0xC0000203}}});

    ExtPtrArray<StringBuffer> addresses;
    ASSERT_TRUE(ZandrelSocket::resolveAllAddresses("www.site.test", addresses));
    EXPECT_EQ(addresses.lastElement()->view(), "192.0.2.254");
    StringBuffer text;
    EXPECT_TRUE(ZandrelSocket::resolveAddress("", text));
    EXPECT_EQ(text.view(), "127.0.0.1");
    EXPECT_TRUE(ZandrelSocket::canResolveUrlHost("https://WWW.site.test:8443/x"));
    EXPECT_FALSE(ZandrelSocket::canResolveUrlHost("http:///x"));
    EXPECT_FALSE(ZandrelSocket::canResolve("127.0.0.1 and more", 80));

    text.clear();
    EXPECT_FALSE(ZandrelSocket::reverseLookup("192.0.2.3", 80, text));
    EXPECT_TRUE(ZandrelSocket::reverseLookup("192.0.2.1", 80, text));
    EXPECT_EQ(text.view(), "www.site.test");

    ZandrelUrl::normalizeUrl("http://www.site.test/index.html", text);
    EXPECT_EQ(text.view(), "http://site.test/");
}

TEST(HostNames, ComeFromTheSystemUnlessATestSuppliesThem) {
    EXPECT_THAT(ZandrelSocket::lookupHost("localhost").addresses, Contains(test::FakeResolver::kLoopback));

    const test::FakeResolver knowsNothing;
    StringBuffer name;
    LogNull log;
    EXPECT_TRUE(ZandrelSocket::getLocalHostName(name, log));
    EXPECT_EQ(std::string(name.view()) + "\n", test::outputOf({"uname", "-n"}));
}

} // namespace
} // namespace Zandrel
