#pragma once

#include "clients/ServiceHosts.h"

namespace Zandrel {

class ClsXml;
class HttpMan;
class XString;

/// The XML-RPC method `weblogUpdates.ping`, as one service takes it.
struct WeblogUpdatesPing {
    /// True when the service answers with status 200 and a reply that `reportsNoError`. False, with nothing sent and
    /// the reason in the log of `http`, when XML 1.0 cannot carry the URL or the name (`xmlrpc::flawOf`).
    [[nodiscard]] bool send(HttpMan& http, const XString& blogUrl, const XString& blogName) const;

    /// Whether the reply has a member "flerror" of the value 0.
    static bool reportsNoError(const ClsXml& reply);

    Service service;
    const char* path;
    const char* userAgent;
};

} // namespace Zandrel
