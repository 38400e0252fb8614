#pragma once

#include <string_view>

namespace Zandrel {

class ClsXml;
class XString;

namespace feed {

/// Fetches a feed past any cache and loads it. `product` begins the user agent; an empty `proxyHost` means no proxy.
///
/// False, with the document cleared, when the request fails, the status is 400 or more, the last response is a redirect
/// or the body holds no element. A null URL gives false and changes nothing.
[[nodiscard]] bool download(ClsXml& document, const char* url, std::string_view product, const XString& proxyHost,
                            int proxyPort);

} // namespace feed
} // namespace Zandrel
