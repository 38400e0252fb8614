#include "foundation/ZandrelUrl.h"
#include "net/socket/ZandrelSocket.h"

// The member of `ZandrelUrl` that needs the resolver.
namespace Zandrel {

void ZandrelUrl::normalizeUrl(const char* url, StringBuffer& out) {
    normalizeUrl(url, out, ZandrelSocket::getCanonicalHostName);
}

} // namespace Zandrel
