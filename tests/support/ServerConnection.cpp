/*
 * Handles the server's side of one accepted connection, plain or over TLS. Input passes through
 * m_unread: fill appends what arrives and take removes bytes from the front, so bytes beyond one
 * request wait for the next. On a TLS server startTls comes first, since m_tls decides which path
 * reading and writing use. The destructor leaves the descriptor open for its owner to close.
 */
#include "support/ServerConnection.h"

#include "base/Ascii.h"
#include "platform/internal/OpenSslPointer.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <utility>

namespace Zandrel::test {
namespace {

using Context = platform::OpenSslPointer<SSL_CTX, SSL_CTX_free>;

Context contextFor(const ServerTls& tls) {
    Context owner(SSL_CTX_new(TLS_server_method()));
    SSL_CTX* context = owner.get();
    SSL_CTX_use_certificate_file(context, tls.certificate.certificatePath.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context, tls.certificate.keyPath.c_str(), SSL_FILETYPE_PEM);
    if (tls.version != ServerTls::Version::Any) {
        const int version = tls.version == ServerTls::Version::Tls11 ? TLS1_1_VERSION : TLS1_2_VERSION;
        // OpenSSL's higher security levels can refuse TLS 1.1. Equal minimum and maximum versions
        // then leave just one to agree on.
        SSL_CTX_set_security_level(context, 0);
        SSL_CTX_set_min_proto_version(context, version);
        SSL_CTX_set_max_proto_version(context, version);
    }
    if (tls.asksForCertificate) {
        const std::string root = TestAuthority::instance().rootPath();
        SSL_CTX_load_verify_file(context, root.c_str());
        SSL_CTX_set_client_CA_list(context, SSL_load_client_CA_file(root.c_str()));
        // With this flag alone, a client that sends no certificate may still connect, while one
        // whose certificate fails verification ends the handshake.
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    }
    return owner;
}

} // namespace

std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
    // The leading line feed ties the match to the start of a line, so "Host" is not found within
    // "X-Host: a".
    const std::string opening = "\n" + std::string(name) + ":";
    const std::size_t found = ascii::findNoCase(head, opening);
    if (found == std::string::npos)
        return std::nullopt;
    const std::string_view rest = std::string_view(head).substr(found + opening.size());
    return std::string(ascii::trim(rest.substr(0, rest.find('\n'))));
}

ServerConnection::ServerConnection(int descriptor, int index, Recorder record)
    : m_descriptor(descriptor), m_index(index), m_record(std::move(record)) {}

ServerConnection::~ServerConnection() {
    // A close notification can be sent only after a finished handshake.
    if (m_tls && m_notifiesClose && SSL_is_init_finished(m_tls))
        SSL_shutdown(m_tls);
    SSL_free(m_tls);
}

bool ServerConnection::startTls(const ServerTls& tls) {
    // The SSL object keeps its own reference to the context, so the temporary owner may go at the
    // end of this statement.
    m_tls = SSL_new(contextFor(tls).get());
    SSL_set_fd(m_tls, m_descriptor);
    return SSL_accept(m_tls) == 1;
}

std::string ServerConnection::serverName() const {
    return std::string(viewOf(SSL_get_servername(m_tls, TLSEXT_NAMETYPE_host_name)));
}

std::string ServerConnection::clientName() const {
    // Stays empty when the client sent no certificate; a longer name is cut to 255 bytes.
    char name[256] = {};
    if (const X509* certificate = SSL_get0_peer_certificate(m_tls))
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
    return name;
}

// Needs TLS 1.2 or older, as TLS 1.3 has no renegotiation.
void ServerConnection::renegotiate() {
    SSL_renegotiate(m_tls);
    SSL_do_handshake(m_tls);
    // Only a read takes part in the handshake, and without this it would go on to wait for data.
    SSL_clear_mode(m_tls, SSL_MODE_AUTO_RETRY);
    char byte = 0;
    SSL_peek(m_tls, &byte, 1);
    SSL_set_mode(m_tls, SSL_MODE_AUTO_RETRY);
}

std::optional<ReceivedRequest> ServerConnection::readRequest() {
    constexpr std::string_view kHeadEnd = "\r\n\r\n";
    while (m_unread.find(kHeadEnd) == std::string::npos) {
        if (!fill())
            return std::nullopt;
    }
    ReceivedRequest request;
    request.connection = m_index;
    request.head = take(m_unread.find(kHeadEnd) + kHeadEnd.size());
    const std::string line = request.head.substr(0, request.head.find("\r\n"));
    const std::size_t targetStart = line.find(' ') + 1;
    request.method = line.substr(0, targetStart - 1);
    // In "GET /x HTTP/1.1" the first space is at 3 and the last at 6, so the target is the 2
    // characters from index 4.
    request.target = line.substr(targetStart, line.rfind(' ') - targetStart);
    // Without a Content-Length the body is empty, and bytes that follow the head stay in m_unread.
    // If the client goes early, the body is shorter than announced and the request is still
    // recorded.
    request.body = read(std::strtoull(request.field("Content-Length").value_or("0").c_str(), nullptr, 10));
    m_record(request);
    return request;
}

std::string ServerConnection::read(std::size_t count) {
    while (m_unread.size() < count && fill()) {
    }
    return take(count);
}

std::string ServerConnection::readSome() {
    if (m_unread.empty())
        fill();
    return take(m_unread.size());
}

bool ServerConnection::sawCloseNotification() const {
    // The flag is set once a read meets the notification, so the stream has to be read to its end
    // first.
    return (SSL_get_shutdown(m_tls) & SSL_RECEIVED_SHUTDOWN) != 0;
}

void ServerConnection::send(std::string_view bytes) {
    std::size_t written = 0;
    if (!m_tls)
        sendRaw(bytes);
    else if (!bytes.empty())
        SSL_write_ex(m_tls, bytes.data(), bytes.size(), &written);
}

void ServerConnection::sendInPieces(std::string_view bytes, std::size_t pieceSize) {
    // Ten bytes in pieces of 4 go out as 4, 4 and 2. The size must not be 0, or the loop would not
    // advance; answer sends such replies whole.
    for (std::size_t sent = 0; sent < bytes.size(); sent += pieceSize) {
        send(bytes.substr(sent, pieceSize));
        pause(std::chrono::milliseconds(1));
    }
}

void ServerConnection::sendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_descriptor, bytes.data(), bytes.size(), 0);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void ServerConnection::pause(std::chrono::milliseconds time) {
    // Data from the client does not end the wait, but its closing does, and so does a shutdown of
    // the socket on this side. That lets the destructor of ScriptedServer join a stalled thread.
    pollfd ending{m_descriptor, POLLRDHUP, 0};
    poll(&ending, 1, static_cast<int>(time.count()));
}

void ServerConnection::stall() {
    pause(std::chrono::milliseconds(-1));
}

void ServerConnection::reset() {
    cutOff();
    // A linger time of 0 makes the later close of the descriptor send a reset and drop unsent
    // data; nothing goes out at this point.
    const linger atOnce{1, 0};
    setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
}

bool ServerConnection::fill() {
    // The peek is skipped while OpenSSL holds bytes, because the socket may be empty then and the
    // peek would block although there is data to read.
    char bytes[32 * 1024];
    // OpenSSL would answer the bare end of the stream with an alert, where an idle timeout sends a close notification.
    if (m_tls && !SSL_has_pending(m_tls) && recv(m_descriptor, bytes, 1, MSG_PEEK) <= 0)
        return false;
    const ssize_t count = m_tls ? SSL_read(m_tls, bytes, sizeof bytes) : recv(m_descriptor, bytes, sizeof bytes, 0);
    if (count > 0)
        m_unread.append(bytes, static_cast<std::size_t>(count));
    return count > 0;
}

std::string ServerConnection::take(std::size_t count) {
    // Both calls stop at the end of the text, so a count beyond it takes what is there.
    std::string bytes = m_unread.substr(0, count);
    m_unread.erase(0, count);
    return bytes;
}

} // namespace Zandrel::test
