#pragma once

#include "platform/TlsSession.h"

#include <string_view>

namespace Zandrel {

class LogBase;

/// Choosing a TLS client's certificate from the user's store "MY", or the machine's when that cannot be opened.
/// Its issuers, short of the root, are presented with it.
namespace clientCertificates {

/// Gives the session the first certificate whose subject contains `text`, ignoring case.
[[nodiscard]] bool useBySubject(platform::TlsSession& session, std::string_view text, LogBase& log);

/// Answers a server's request with the first unexpired certificate that has its private key, is meant for clients and
/// descends from an issuer that the server accepts. A server that names no issuer accepts any.
bool useAcceptable(platform::TlsSession& session, LogBase& log);

} // namespace clientCertificates

} // namespace Zandrel
