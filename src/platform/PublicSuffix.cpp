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

/// The built-in list is compiled into the library and lives as long as the process; null when it is missing.
const psl_ctx_t* builtInList() {
    static const psl_ctx_t* const list = psl_builtin();
    return list;
}

} // namespace

bool contains(std::string_view domain) {
    const std::string name = asListed(domain);
    return !builtInList() || name.empty() || psl_is_public_suffix(builtInList(), name.c_str()) != 0;
}

std::string registrableDomain(std::string_view domain) {
    const std::string name = asListed(domain);
    // The answer is the tail of the name that it was given, or null.
    const char* registrable =
        builtInList() && !name.empty() ? psl_registrable_domain(builtInList(), name.c_str()) : nullptr;
    return registrable ? std::string(registrable) : std::string();
}

} // namespace Zandrel::platform::publicSuffix
