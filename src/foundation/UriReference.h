#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zandrel {

/// The five components of a URI reference (RFC 3986), as views into its text, without their separators.
/// A component that is absent differs from one that is empty.
struct UriReference {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;

    /// Splits any text; nothing is checked or decoded.
    static UriReference parse(std::string_view text);

    /// The URI that this reference names when it is met at `base`, by the strict rules of section 5.2.
    std::string resolveAgainst(const UriReference& base) const;

    std::string toString() const;
};

} // namespace Zandrel
