#pragma once

#include <string>

namespace Zandrel {

class HttpResponseHeader;
class XString;
struct HttpControl;
struct Route;

/// What tells a server who is asking: the login and the cookies.
namespace credentials {

/// The bytes in which a URL or a login is sent: ANSI, or UTF-8 where that would lose characters.
const char* bytesOf(const XString& text);

/// The value of an Authorization field for the login; empty when no user is set. A user's password may be empty.
std::string basicAuthorization(const HttpControl& control);

/// False when the password came from a URL of another origin: another scheme, host or port.
bool loginIsFor(const Route& route, const HttpControl& control);

/// The value of the Cookie field for a request; empty when there is nothing to send.
std::string cookiesFor(const Route& route, const char* path, const HttpControl& control);

/// Stores those cookies of a response to a request for `path` that its server may set. False when it sets none or
/// saving is off.
bool saveCookies(const HttpResponseHeader& head, const Route& route, const char* path, HttpControl& control);

} // namespace credentials

} // namespace Zandrel
