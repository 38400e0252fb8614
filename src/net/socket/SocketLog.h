#pragma once

#include "base/LogBase.h"
#include "platform/Socket.h"
#include "platform/TlsSession.h"

// How the failures and results of connections are told in a log.
namespace Zandrel {

/// Records the error under the tag "SocketError", with advice where there is any.
void reportSocketError(platform::SocketError error, LogBase& log);

/// Records why a server's certificate was refused.
void reportTrustError(platform::TrustError error, LogBase& log);

void logConnectionInfo(const platform::TlsParameters& agreed, LogBase& log);

} // namespace Zandrel
