#pragma once

#include <string_view>

/// The rules for host names behind `ZandrelUrl`. They know labels in lower case only, and give views of their argument.
namespace Zandrel::hostname {

/// `text` without surrounding white space, and without a port or other debris that follows the name.
std::string_view cleaned(std::string_view text);

/// The end of a cleaned name that somebody registered. Cookie files are named after it, so the rules must not change.
std::string_view registrableDomain(std::string_view host);

bool isTopLevelDomain(std::string_view label);

} // namespace Zandrel::hostname
