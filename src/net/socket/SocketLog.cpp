/*
 * Turns socket errors, certificate refusals and agreed TLS parameters into log entries. Socket
 * errors are searched for by value in a table that may add advice, while trust errors are looked
 * up by their distance from the first one. An error without a text is still logged with its number
 * in hexadecimal. No state is kept and nothing is returned, so what a failure means for the
 * connection is left to the caller.
 */
#include "net/socket/SocketLog.h"

#include "base/Numbers.h"

#include <iterator>

namespace Zandrel {
namespace {

using platform::SocketError;
using platform::TrustError;

struct ErrorDescription {
    SocketError error;
    const char* text;
    // An entry can give up to two lines; a third would need a larger array.
    const char* advice[2] = {};
};

// The entries can stand in any order, but a second one for the same error would never be reached,
// as the search stops at the first match.
constexpr ErrorDescription kSocketErrors[] = {
    {SocketError::WouldBlock,
     "WSAEWOULDBLOCK The socket would block.",
     {"Check to make sure the port is not blocked by a firewall."}},
    {SocketError::Aborted,
     "WSAECONNABORTED An established connection was aborted by the software in your host machine.",
     {"This is commonly caused by anti-virus programs that may be running.",
      "Check Mcafee's port filtering. If enabled, add your app to the exclusion list."}},
    {SocketError::NetworkDown, "WSAENETDOWN The network subsystem or the associated service provider has failed."},
    {SocketError::FamilyUnsupported, "WSAEAFNOSUPPORT The specified address family is not supported."},
    {SocketError::InProgress, "WSAEINPROGRESS A blocking Windows Sockets 1.1 call is in progress, or the service "
                              "provider is still processing a callback function."},
    {SocketError::NoDescriptors, "WSAEMFILE No more socket descriptors are available."},
    {SocketError::NoBuffers, "WSAENOBUFS No buffer space is available. The socket cannot be created."},
    {SocketError::ProtocolUnsupported, "WSAEPROTONOSUPPORT The specified protocol is not supported."},
    {SocketError::WrongProtocolType, "WSAEPROTOTYPE The specified protocol is the wrong type for this socket."},
    {SocketError::TypeUnsupported,
     "WSAESOCKTNOSUPPORT The specified socket type is not supported in this address family."},
    {SocketError::NetworkUnreachable, "WSAENETUNREACH A socket operation was attempted to an unreachable network."},
    {SocketError::TimedOut,
     "WSAETIMEDOUT A connection attempt failed because the connected party did not properly respond after a period "
     "of time, or established connection failed because connected host has failed to respond."},
    {SocketError::Refused,
     "WSAECONNREFUSED No connection could be made because the target machine actively refused it."},
};

// In the order of their numbers.
constexpr const char* kTrustErrorNames[] = {
    "CERT_E_EXPIRED",
    "CERT_E_VALIDITYPERIODNESTING",
    "CERT_E_ROLE",
    "CERT_E_PATHLENCONST",
    "CERT_E_CRITICAL",
    "CERT_E_PURPOSE",
    "CERT_E_ISSUERCHAINING",
    "CERT_E_MALFORMED",
    "CERT_E_UNTRUSTEDROOT",
    "CERT_E_CHAINING",
    "TRUST_E_FAIL",
    "CERT_E_REVOKED",
    "CERT_E_UNTRUSTEDTESTROOT",
    "CERT_E_REVOCATION_FAILURE",
    "CERT_E_CN_NO_MATCH",
    "CERT_E_WRONG_USAGE",
};

} // namespace

void reportSocketError(SocketError error, LogBase& log) {
    for (const ErrorDescription& known : kSocketErrors) {
        if (known.error != error)
            continue;
        log.logData("SocketError", known.text);
        for (const char* advice : known.advice)
            log.logError(advice);
        return;
    }
    // Reached only by errors without an entry, which get their number and the general advice.
    log.logData("SocketError", ("Error " + hexText(static_cast<std::uint32_t>(error))).c_str());
    log.logError("Check to make sure the connection is not blocked by a firewall or anti-virus port filtering.");
}

void reportTrustError(TrustError error, LogBase& log) {
    const auto number = static_cast<std::uint32_t>(error);
    // A number below `Expired` wraps round to a huge index, so the single comparison below refuses
    // both ends. `Expired` itself gives 0 and "CERT_E_EXPIRED", two above it gives 2 and
    // "CERT_E_ROLE", and one below gives 4,294,967,295 and "(unknown)".
    const std::uint32_t index = number - static_cast<std::uint32_t>(TrustError::Expired);
    // The names are found by position alone: one inserted or left out would shift all that follow
    // it.
    log.logData("WinVerifyTrustError", index < std::size(kTrustErrorNames) ? kTrustErrorNames[index] : "(unknown)");
    // Logged for known errors too, and for an unknown one it is the only clue to the reason.
    log.logError(("Status = 0x" + hexText(number)).c_str());
}

void logConnectionInfo(const platform::TlsParameters& agreed, LogBase& log) {
    // Must be a named object, since a temporary would be gone before the first entry is written.
    const LogContext context(log, "ConnectionInfo");
    log.logData("protocol", agreed.protocol.c_str());
    log.logData("cipher", agreed.cipher.c_str());
    log.logDataLong("cipherStrength", agreed.cipherStrength);
    log.logData("hash", agreed.hash.c_str());
    log.logDataLong("hashStrength", agreed.hashStrength);
    log.logData("keyExchange", agreed.keyExchange.c_str());
    log.logDataLong("keyExchangeStrength", agreed.keyExchangeStrength);
}

} // namespace Zandrel
