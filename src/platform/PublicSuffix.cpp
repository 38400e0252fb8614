#include "platform/PublicSuffix.h"

#include <libpsl.h>

#include <algorithm>
#include <string>

namespace Zandrel::platform::publicSuffix {

namespace {

/// The library wants lower case, and knows no dots at either end.
std::string asListed(std::string_view domain) {
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    if (domain.ends_with('.'))
        domain.remove_suffix(1);
    std::string name(domain);
    std::ranges::transform(name, name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return name;
}

} // namespace

bool contains(std::string_view domain) {
    // The built-in list is compiled into the library and lives as long as the process.
    static const psl_ctx_t* const list = psl_builtin();
    const std::string name = asListed(domain);
    return !list || name.empty() || psl_is_public_suffix(list, name.c_str()) != 0;
}

} // namespace Zandrel::platform::publicSuffix
