#pragma once

#include "net/socket/Channel.h"
#include "net/socket/ZandrelSocket.h"
#include "platform/TlsSession.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Zandrel {

/// The client's side of a TLS connection, over a socket of its own. It can be connected again and again.
/// Every connect checks the server's certificate against the system's trust store and the host's name or address.
class SChannel final : public Channel {
public:
    // Settings

    void getHost(StringBuffer& out) const;
    void setHost(const char* host) { m_host = viewOf(host); }
    int getPort() const { return m_port; }
    void setPort(int port) { m_port = port; }

    /// With a proxy in use, `connect` asks it for a tunnel to the host.
    void setUseProxy(bool useProxy) { m_useProxy = useProxy; }
    void getProxyHost(StringBuffer& out) const;
    void setProxyHost(const char* host) { m_proxyHost = viewOf(host); }
    int getProxyPort() const { return m_proxyPort; }
    SChannel& setProxyPort(int port);

    /// Part of the subject of the stored certificate to present. A connect fails when there is no such certificate.
    /// Without it, a server that asks is given any stored certificate that suits it: see "ClientCertificates.h".
    void getClientCertSubject(StringBuffer& out) const;
    void setClientCertSubject(const char* subject) { m_clientCertSubject = viewOf(subject); }

    /// The certificate and key to present when a server asks, whatever the subject above.
    void setClientIdentity(std::optional<platform::TlsIdentity> identity) { m_identity = std::move(identity); }

    /// The selectors (1 to 4, else 3; and 1 or 2, else 1) are only stored: TLS 1.2 or later is always negotiated.
    int getProtocol() const { return m_protocol; }
    SChannel& setProtocol(int selector);
    int getKeyExchange() const { return m_keyExchange; }
    SChannel& setKeyExchange(int selector);

    /// As those of `ZandrelSocket`. During the handshake the read timeout is 15 seconds.
    void setReadTimeoutSeconds(std::uint32_t seconds) { setReadTimeoutMs(std::uint64_t{seconds} * 1000); }
    void setReadTimeoutMs(std::uint64_t milliseconds) { m_socket.setReadTimeoutMs(milliseconds); }
    void setConnectTimeoutSecs(std::uint32_t seconds) { m_socket.setConnectTimeoutSecs(seconds); }
    /// Kept by the socket below, which bounds every wait of the handshake, a proxy's tunnel and the records with it.
    void setDeadline(std::uint64_t tick) override { m_socket.setDeadline(tick); }

    // The connection. A failed connect leaves the channel closed.

    /// `hostNotFound` is that of `ZandrelSocket::connect`.
    [[nodiscard]] bool connect(LogBase& log, bool& hostNotFound);
    [[nodiscard]] bool connect(LogBase& log);

    /// Takes the connection of `socket` over, with its timeouts. The host is still the name that is checked.
    [[nodiscard]] bool connectOverSocket(ZandrelSocket& socket, LogBase& log);

    bool isConnected() const override { return m_socket.isConnected(); }

    /// Sends the close notification. The channel is closed afterwards, whatever the result.
    bool shutdown(LogBase& log);
    void close() override;

    // Data

    [[nodiscard]] bool sendAll(ByteView bytes, LogBase& log) override;

    /// Sends one record, so at most 16,384 bytes.
    [[nodiscard]] bool encryptAndSend(const DataBuffer& message, LogBase& log);

    /// Waits for bytes, and replaces `out` with all that have come. The end of the session is a success.
    [[nodiscard]] bool receive(DataBuffer& out, bool& sessionEnded, LogBase& log);

    /// One `encryptAndSend` and one `receive`, for which the end of the session is a failure.
    [[nodiscard]] bool sendAndReceive(const DataBuffer& request, DataBuffer& response, LogBase& log);

private:
    struct SendErrors;

    /// How a step of the session ended, once it was given all that it needed.
    enum class Outcome { Done, SessionEnded, TimedOut, ReceiveFailed, SendFailed, ProtocolFailed };

    ReadStatus receiveInto(ByteSpan buffer, std::size_t& count, LogBase& log) override;
    bool isQuiet() override;

    void release();
    bool createSession(LogBase& log);
    bool connectSocket(LogBase& log, bool& hostNotFound);
    bool openTunnel(LogBase& log);
    bool establish(const char* handshakeError, const char* trustError, LogBase& log);
    bool performHandshake(LogBase& log);
    bool notifyClose(LogBase& log);
    void reportFailure(const char* error, LogBase& log) const;

    /// Gives the session the client certificate that was chosen, if any.
    bool loadIdentity(LogBase& log);

    bool hasSession(LogBase& log) const;
    bool sendRecord(ByteView bytes, const SendErrors& errors, LogBase& log);
    ReadStatus decrypt(ByteSpan buffer, std::size_t& count, const char* readError, LogBase& log);
    ReadStatus receiveArrived(DataBuffer& out, const char* readError, LogBase& log);

    /// Repeats `step`, sending and receiving for it, until it has ended.
    Outcome complete(const std::function<platform::TlsSession::Step()>& step, LogBase& log);
    ReadStatus feedSession(LogBase& log);
    bool flushSession(LogBase& log);

    std::string m_host;
    int m_port = 443;
    bool m_useProxy = false;
    std::string m_proxyHost;
    int m_proxyPort = 80;
    int m_protocol = 3;
    int m_keyExchange = 1;
    std::string m_clientCertSubject;
    std::optional<platform::TlsIdentity> m_identity;

    ZandrelSocket m_socket;
    std::unique_ptr<platform::TlsSession> m_session; ///< null while the channel is closed
};

} // namespace Zandrel
