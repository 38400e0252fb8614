#pragma once

#include <string>
#include <string_view>

/// The public suffix list: the names under which anybody may register a domain of their own ("com", "co.uk",
/// "github.io"). The list is the one built into the system's library, so it is as fresh as that library.
namespace Zandrel::platform::publicSuffix {

/// Whether `domain` is on the list, or is a single label that the list does not know (such as "localhost"), and so
/// belongs to no one owner. Case, a leading and a trailing dot make no difference. True when the list is missing,
/// so that a caller that guards with it refuses rather than allows.
bool contains(std::string_view domain);

/// The part of `domain` that one owner registered: the public suffix and one label before it ("site.co.uk" of
/// "www.site.co.uk"), in lower case, without dots at either end. Empty when `domain` is itself a public suffix, or
/// when the list is missing.
std::string registrableDomain(std::string_view domain);

} // namespace Zandrel::platform::publicSuffix
