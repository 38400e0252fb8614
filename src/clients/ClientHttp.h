#pragma once

#include "net/http/HttpMan.h"

namespace Zandrel {

/// The HTTP client that every download of the feed, blog, ping and search clients goes through. It neither reads nor
/// writes a cache, and it bounds each download, so that no server can fill the memory or hold a caller for ever: the
/// body, as it comes and once it is decoded from gzip, is at most `kMaxBodySize`, and the responses to one request
/// must have come within `kTransferSeconds`. Any real feed, page or reply keeps well within both.
class ClientHttp : public HttpMan {
public:
    static constexpr std::uint32_t kMaxBodySize = std::uint32_t{64} << 20;
    static constexpr std::uint32_t kTransferSeconds = 300;

    ClientHttp() {
        bypassCache();
        put_MaxResponseSize(kMaxBodySize);
        put_TransferTimeout(kTransferSeconds);
    }
};

} // namespace Zandrel
