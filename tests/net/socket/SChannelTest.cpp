/*
 * Checks what is particular to the TLS channel: which certificates and host names it accepts,
 * which versions it negotiates, how it cuts data into records and how it picks a client
 * certificate. Each test scripts a server, connects through the fixture's channel and judges the
 * outcome by the bytes received and the log. The channel is reused between connections, so
 * settings such as the host, the client identity or the proxy stay in force until they are
 * changed.
 */
#include "net/socket/SChannel.h"

#include "support/CertificateMaker.h"
#include "support/FakeResolver.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/ScriptedServer.h"

#include <gmock/gmock.h>

#include <atomic>

namespace Zandrel {
namespace {

using namespace std::chrono_literals;
using test::ScriptedServer;
using test::ServerConnection;
using test::ServerTls;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

// Reports the names that the server saw in the handshake, so that a client can read back what it
// sent; a name that wasn't sent comes back empty.
void sayNames(ServerConnection& client) {
    client.send("server=" + client.serverName() + " client=" + client.clientName());
}

class Tls : public testing::Test {
protected:
    bool connect(const ScriptedServer& server, const char* host = "localhost") {
        // Empties the log first, so that exact comparisons afterwards cover this connection alone.
        m_log.take();
        m_channel.setHost(host);
        m_channel.setPort(server.port());
        return m_channel.connect(m_log);
    }

    std::string readToClose() {
        DataBuffer all;
        EXPECT_EQ(m_channel.readToClose(1000, all, m_log), ReadStatus::Ok);
        return std::string(all.text());
    }

    // Keeps the good certificate and changes just the version, so that a refusal can't be due to
    // the certificate.
    ServerTls speaking(ServerTls::Version version) const {
        ServerTls tls = m_authority.good();
        tls.version = version;
        return tls;
    }

    const test::TestAuthority& m_authority = test::TestAuthority::instance();
    test::FakeResolver m_resolver{"a.velmora.test", "a.velmora.test.", "a.b.velmora.test", ".velmora.test"};
    test::CertificateMaker m_maker;
    test::LineLog m_log;
    SChannel m_channel;
    DataBuffer m_received;
    bool m_sessionEnded = false;
};

TEST_F(Tls, SendsTheServersNameButNeverAnAddress) {
    const ScriptedServer server(sayNames, m_authority.good());
    // The host as set and the name the server should see. The final dot of a full domain name is
    // dropped, and an IP address is not sent, as the TLS extension carries host names only.
    const std::pair<const char*, std::string> cases[] = {
        {"localhost", "localhost"}, {"a.velmora.test.", "a.velmora.test"}, {"127.0.0.1", ""}};
    for (const auto& [host, sent] : cases) {
        ASSERT_TRUE(connect(server, host)) << host;
        EXPECT_EQ(readToClose(), "server=" + sent + " client=");
    }
}

TEST_F(Tls, RefusesBadCertificates) {
    // In the last two cases the certificate itself is in order: one doesn't cover a name with two
    // labels before `velmora.test`, the other is not meant for servers.
    const struct {
        const test::TestCertificate& certificate;
        const char* host;
        std::string name;
        std::string status;
    } cases[] = {
        {m_authority.expired(), "localhost", "CERT_E_EXPIRED", "800b0101"},
        {m_authority.untrusted(), "localhost", "CERT_E_UNTRUSTEDROOT", "800b0109"},
        {m_authority.misnamed(), "localhost", "CERT_E_CN_NO_MATCH", "800b010f"},
        {m_authority.misnamed(), "127.0.0.1", "CERT_E_CN_NO_MATCH", "800b010f"},
        {m_authority.good(), "a.b.velmora.test", "CERT_E_CN_NO_MATCH", "800b010f"},
        {m_authority.client(), "localhost", "CERT_E_WRONG_USAGE", "800b0110"},
    };
    for (const auto& bad : cases) {
        const ScriptedServer server(sayNames, bad.certificate);
        EXPECT_FALSE(connect(server, bad.host));
        EXPECT_THAT(m_log.take(), ElementsAre("WinVerifyTrustError=" + bad.name, "error: Status = 0x" + bad.status,
                                              "error: Error authenticating server credentials."));
        EXPECT_FALSE(m_channel.isConnected());
        // After a refusal the connection is gone, so data that the caller sends regardless must
        // not reach the server.
        EXPECT_FALSE(m_channel.sendAll(asBytes("secret"), m_log));
    }
}

TEST_F(Tls, RefusesHostNamesThatWouldMatchAnyCertificate) {
    const ScriptedServer server(sayNames, m_authority.good());
    for (const char* host : {"", ".", ".velmora.test"}) {
        ZandrelSocket socket;
        bool notFound = false;
        // Connecting the socket beforehand keeps name lookup out of it: the refusal has to come
        // from the channel's own look at the host.
        ASSERT_TRUE(socket.connect("127.0.0.1", server.port(), m_log, notFound));
        m_channel.setHost(host);
        EXPECT_FALSE(m_channel.connectOverSocket(socket, m_log)) << host;
    }
}

TEST_F(Tls, NegotiatesVersion12OrLaterWhateverTheSelectorsSay) {
    // A selector of 9 reads back as 3. The 2 set next is kept, yet the first connection below
    // still ends up with TLS 1.3, so the selector doesn't limit the version.
    EXPECT_EQ(m_channel.setProtocol(9).getProtocol(), 3);
    EXPECT_EQ(m_channel.setProtocol(2).setKeyExchange(2).getProtocol(), 2);

    // The temporary server lives until the end of the full expression, which is long enough for
    // `connect`.
    EXPECT_TRUE(connect(ScriptedServer(sayNames, speaking(ServerTls::Version::Any))));
    EXPECT_THAT(m_log.take(), IsSupersetOf({"protocol=TLSv1.3", "info: Secure Channel Established."}));
    EXPECT_TRUE(connect(ScriptedServer(sayNames, speaking(ServerTls::Version::Tls12))));
    EXPECT_THAT(m_log.take(), Contains("protocol=TLSv1.2"));
    EXPECT_FALSE(connect(ScriptedServer(sayNames, speaking(ServerTls::Version::Tls11))));
    EXPECT_THAT(m_log.take(), Contains("error: Error performing handshake"));
}

TEST_F(Tls, TheHandshakeHasItsOwnTimeoutAndRestoresTheCallers) {
    const ScriptedServer server([&](ServerConnection& client) {
        // Five times the channel's read timeout of 20 ms. If the handshake used that timeout,
        // connecting would fail here.
        client.pause(100ms);
        client.startTls(m_authority.good());
        client.pause(5s);
        client.send("too late");
    });
    m_channel.setReadTimeoutMs(20);
    ASSERT_TRUE(connect(server));
    // Times out long before the server's 5 seconds are over, which shows that the 20 ms apply
    // again after the handshake.
    EXPECT_EQ(m_channel.fill(m_log), ReadStatus::TimedOut);
    // A TLS 1.3 server may send session tickets unasked. They are no application data and must not
    // count as an unread answer.
    EXPECT_TRUE(m_channel.isReusable()) << "session tickets are no reason to drop a connection";
}

TEST_F(Tls, SendsRecordsOf16000BytesAndACloseNotification) {
    // Declared before the server, whose thread writes to both variables, so that they outlive it.
    std::vector<std::size_t> records;
    bool notified = false;
    const auto measure = [&](ServerConnection& client) {
        for (std::string record = client.readSome(); !record.empty(); record = client.readSome())
            records.push_back(record.size());
        notified = client.sawCloseNotification();
    };
    ScriptedServer server(measure, speaking(ServerTls::Version::Tls12));
    ASSERT_TRUE(connect(server));
    // 40,000 bytes are cut into 16,000 + 16,000 + 8,000.
    EXPECT_TRUE(m_channel.sendAll(asBytes(std::string(40'000, 'x')), m_log));
    // One byte more than a TLS record may carry. The call refuses it instead of splitting it, and
    // nothing of it shows up in `records`.
    EXPECT_FALSE(m_channel.encryptAndSend(DataBuffer(std::string(16'385, 'x')), m_log));
    EXPECT_TRUE(m_channel.shutdown(m_log));
    // Waits until the server's function has finished; reading `records` and `notified` earlier
    // would race with its thread.
    server.awaitEnded(1);
    EXPECT_THAT(records, ElementsAre(16'000, 16'000, 8000));
    EXPECT_TRUE(notified);

    // The first shutdown gave up the session, so a second one has nothing to close and fails.
    EXPECT_FALSE(m_channel.shutdown(m_log));
    EXPECT_EQ(m_log.take().back(), "error: Cannot shutdown channel, no context exists");
}

TEST_F(Tls, ReceiveGivesWhatCameBeforeTheEndOfTheSession) {
    ScriptedServer server({"first", test::Reply("last words", test::Then::Close, 4)}, m_authority.good());
    const DataBuffer request("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(connect(server));
    EXPECT_TRUE(m_channel.sendAndReceive(request, m_received, m_log));
    EXPECT_EQ(m_received.text(), "first");

    EXPECT_TRUE(m_channel.encryptAndSend(request, m_log));
    // By now all pieces and the end of the session have been sent, so a single `receive` can
    // return both. It replaces the earlier content of `m_received` rather than adding to it.
    server.awaitEnded(1);
    EXPECT_TRUE(m_channel.receive(m_received, m_sessionEnded, m_log));
    EXPECT_EQ(m_received.text(), "last words");
    EXPECT_TRUE(m_sessionEnded);
}

TEST_F(Tls, AForgedRecordIsAFailure) {
    const auto forge = [](ServerConnection& client) {
        // The explicit length keeps the NUL byte in the record's header. Its last byte, 0x20,
        // announces the 32 bytes that follow, which can't be decrypted with the session's keys.
        client.sendRaw(std::string("\x17\x03\x03\x00\x20", 5) + std::string(32, 'x'));
        // Keeps the connection open, so that the failure can come from the record alone and not
        // from an ending.
        client.stall();
    };
    const ScriptedServer server(forge, m_authority.good());
    ASSERT_TRUE(connect(server));
    EXPECT_FALSE(m_channel.receive(m_received, m_sessionEnded, m_log));
    EXPECT_THAT(m_log.take(), Contains("error: Error in DecryptMessage"));
    EXPECT_FALSE(m_channel.isReusable());
}

TEST_F(Tls, FollowsARenegotiation) {
    const auto renegotiate = [](ServerConnection& client) {
        client.renegotiate();
        client.send("under new keys");
    };
    // Needs TLS 1.2, because TLS 1.3 has no renegotiation.
    const ScriptedServer server(renegotiate, speaking(ServerTls::Version::Tls12));
    ASSERT_TRUE(connect(server));
    EXPECT_EQ(readToClose(), "under new keys");
    // The line starts with `error:` although the renegotiation succeeds and the data arrives.
    EXPECT_THAT(m_log.take(), Contains("error: Server requested renegotiate."));
}

TEST_F(Tls, PresentsAClientCertificateIfItHasOne) {
    for (const auto version : {ServerTls::Version::Tls12, ServerTls::Version::Any}) {
        ServerTls tls = speaking(version);
        tls.asksForCertificate = true;
        const ScriptedServer server(sayNames, tls);

        // Clears the mismatched identity that the previous round left in the channel.
        m_channel.setClientIdentity(std::nullopt);
        ASSERT_TRUE(connect(server));
        // Having no certificate is logged as an error but doesn't stop the connection; this server
        // merely asks for one.
        EXPECT_THAT(m_log.take(), Contains("error: Error finding cert chain"));
        EXPECT_EQ(readToClose(), "server=localhost client=");

        platform::TlsIdentity identity = m_authority.client().identity;
        m_channel.setClientIdentity(identity);
        ASSERT_TRUE(connect(server));
        EXPECT_EQ(readToClose(), "server=localhost client=client");

        // A key that doesn't belong to the certificate is an error of the caller, so connecting
        // fails instead of going on without a certificate.
        identity.privateKey = m_authority.good().identity.privateKey;
        m_channel.setClientIdentity(identity);
        EXPECT_FALSE(connect(server));
        EXPECT_THAT(m_log.take(), Contains("error: Error creating credentials"));
    }
}

// Fills the stores with certificates that each lack something, next to two that fit: Foreign has
// no issuer the server knows, Keyless is installed without its key, and Server is limited to
// server use. Suitable is issued by Middle, which therefore has to be in the store of authorities
// to complete the chain up to the root.
TEST_F(Tls, ChoosesAStoredCertificateThatSuitsTheServer) {
    const test::MadeCertificate& root = m_maker.trustedRoot();
    const test::MadeCertificate middle = m_maker.makeAuthority("/CN=Middle", &root);
    m_maker.install(middle, platform::X509Store::Name::Ca);
    m_maker.makeOwn({.subject = "/CN=Foreign", .key = "ec"});
    m_maker.install(m_maker.make({.subject = "/CN=Keyless", .issuer = &root, .key = "ec"}));
    m_maker.makeOwn(
        {.subject = "/CN=Server", .issuer = &root, .extensions = {"extendedKeyUsage=serverAuth"}, .key = "ec"});
    m_maker.makeOwn({.subject = "/CN=Suitable", .issuer = &middle, .key = "ec"});
    m_maker.makeOwn({.subject = "/CN=Named one", .issuer = &root, .key = "ec"});

    for (const auto version : {ServerTls::Version::Tls12, ServerTls::Version::Any}) {
        ServerTls tls = speaking(version);
        tls.asksForCertificate = true;
        const ScriptedServer server(sayNames, tls);
        // An empty subject lets the channel choose among the certificates that fit. `NAMED` finds
        // `Named one`, so part of the name is enough and case is ignored.
        for (const auto& [subject, seen] : {std::pair("", "Suitable"), std::pair("NAMED", "Named one")}) {
            m_channel.setClientCertSubject(subject);
            ASSERT_TRUE(connect(server));
            EXPECT_EQ(readToClose(), std::string("server=localhost client=") + seen);
        }
        // With a subject set there is no falling back to another certificate: one that isn't found
        // and one without a key both fail the connection, with different log lines.
        for (const auto& [subject, error] :
             {std::pair("Nobody", "CertFindCertificateInStore"), std::pair("Keyless", "AcquireCredentialsHandle")}) {
            m_channel.setClientCertSubject(subject);
            EXPECT_FALSE(connect(server));
            EXPECT_THAT(m_log.take(), ElementsAre(std::string("error: Error returned by ") + error,
                                                  "error: Error creating credentials"));
        }
    }
}

TEST_F(Tls, OpenSslDemandsACertificateAndAcceptsOurs) {
    // Port 0 lets the system pick a free port, which is then read from the ACCEPT line. `-Verify`
    // demands a client certificate, and `-verify_return_error` ends the handshake if it doesn't
    // verify.
    const test::Process server({"openssl", "s_server", "-www", "-accept", "127.0.0.1:0", "-cert",
                                m_authority.good().certificatePath, "-key", m_authority.good().keyPath, "-CAfile",
                                m_authority.rootPath(), "-Verify", "2", "-verify_return_error"});
    m_channel.setHost("127.0.0.1");
    m_channel.setPort(std::stoi(server.awaitLine("ACCEPT 127.0.0.1:")));
    // Returns an empty page whichever step fails. In TLS 1.3 the client can finish its handshake
    // before the server rejects the certificate, so the refusal may show only when reading.
    const auto fetchPage = [&] {
        DataBuffer page;
        if (m_channel.connect(m_log) && m_channel.sendAll(asBytes("GET / HTTP/1.0\r\n\r\n"), m_log))
            (void)m_channel.readToClose(100'000, page, m_log);
        return std::string(page.text());
    };
    EXPECT_EQ(fetchPage(), "");
    // Made after the first attempt, so the same channel has to look into the store again on its
    // next connection.
    m_maker.makeOwn({.subject = "/CN=Ann", .issuer = &m_maker.trustedRoot(), .key = "rsa:2048"});
    EXPECT_THAT(fetchPage(), testing::HasSubstr("Subject: CN=Ann"));
}

TEST_F(Tls, TunnelsOnlyWhenTheProxyAgrees) {
    // Just the status code decides: a reason phrase of `200`, a longer number starting with 200 or
    // another protocol's name must not open the tunnel.
    const std::pair<std::string_view, bool> cases[] = {
        {"HTTP/1.0 200 Connection established\r\nVia: x\r\n\r\n", true},
        {"HTTP/1.1 407 200\r\n\r\n", false},
        {"HTTP/1.1 2000\r\n\r\n", false},
        {"SSH 200\r\n\r\n", false},
    };
    for (const auto& answer : cases) {
        const ScriptedServer proxy([&](ServerConnection& client) {
            client.readRequest();
            // Pieces of 10 bytes split the status line, so the channel has to collect the whole
            // head before it judges the answer and starts TLS.
            client.sendInPieces(answer.first, 10);
            client.startTls(m_authority.good());
        });
        m_channel.setUseProxy(true);
        m_channel.setProxyPort(proxy.port()).setProxyHost("127.0.0.1");
        m_channel.setHost("far.velmora.test");
        EXPECT_EQ(m_channel.connect(m_log), answer.second) << answer.first;
        // The proxy gets the name unresolved, and 443 is the port the channel uses when none was
        // set.
        EXPECT_EQ(proxy.requests().at(0).head, "CONNECT far.velmora.test:443 HTTP/1.0\r\nUser-Agent: Zandrel\r\n\r\n");

        // The line break would add a header of its own to the CONNECT request. The host is refused
        // before the proxy is contacted, so its count of requests stays at 1.
        m_channel.setHost("far.velmora.test\r\nInjected: yes");
        EXPECT_FALSE(m_channel.connect(m_log));
        EXPECT_EQ(proxy.requests().size(), 1U);
    }
}

TEST_F(Tls, ThreadsShareTheTrustStore) {
    const ScriptedServer server(sayNames, m_authority.good());
    std::atomic<int> connected = 0;
    std::vector<std::jthread> threads(8);
    for (std::jthread& thread : threads) {
        thread = std::jthread([&] {
            // Each thread has its own channel and log, because the fixture's would be shared. What
            // they do share is the trust store behind the certificate check.
            SChannel channel;
            LogNull log;
            channel.setHost("localhost");
            channel.setPort(server.port());
            connected += channel.connect(log) ? 1 : 0;
        });
    }
    // Destroying the threads joins them, so the count is final when it is compared.
    threads.clear();
    EXPECT_EQ(connected, 8);
}

} // namespace
} // namespace Zandrel
