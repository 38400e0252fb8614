#include "foundation/UriReference.h"

#include "base/Ascii.h"

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

/// Removes from `text` all that comes before the first of `stops`, and gives it.
std::string_view takeUntil(std::string_view& text, std::string_view stops) {
    const std::string_view taken = text.substr(0, text.find_first_of(stops));
    text.remove_prefix(taken.size());
    return taken;
}

std::optional<std::string_view> takeComponent(std::string_view& text, std::string_view mark, std::string_view stops) {
    if (!text.starts_with(mark))
        return std::nullopt;
    text.remove_prefix(mark.size());
    return takeUntil(text, stops);
}

bool isScheme(std::string_view name) {
    const auto isAllowed = [](char c) { return ascii::isLetterOrDigit(c) || c == '+' || c == '-' || c == '.'; };
    return !name.empty() && ascii::isLetter(name.front()) && std::all_of(name.begin(), name.end(), isAllowed);
}

std::string mergedPath(const UriReference& base, std::string_view relativePath) {
    const bool hostOnly = base.authority && base.path.empty();
    std::string path(hostOnly ? "/" : base.path.substr(0, base.path.rfind('/') + 1));
    return path += relativePath;
}

std::string withoutDotSegments(std::string_view path) {
    std::string out;
    while (!path.empty()) {
        const std::string_view segment = path.substr(0, path.find('/', 1)); // with the slash before it, if any
        path.remove_prefix(segment.size());
        if (segment == "." || segment == "..") {
            path.remove_prefix(path.empty() ? 0 : 1);
        } else if (segment == "/." || segment == "/..") {
            if (segment == "/..")
                out.resize(out.rfind('/') == npos ? 0 : out.rfind('/'));
            if (path.empty())
                out += '/';
        } else {
            out += segment;
        }
    }
    return out;
}

} // namespace

UriReference UriReference::parse(std::string_view text) {
    UriReference parts;
    if (const std::size_t colon = text.find(':'); colon != npos && isScheme(text.substr(0, colon))) {
        parts.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    parts.authority = takeComponent(text, "//", "/?#");
    parts.path = takeUntil(text, "?#");
    parts.query = takeComponent(text, "?", "#");
    parts.fragment = takeComponent(text, "#", "");
    return parts;
}

std::string UriReference::resolveAgainst(const UriReference& base) const {
    UriReference target = *this;
    const bool staysOnHost = !scheme && !authority;
    if (!scheme)
        target.scheme = base.scheme;
    if (staysOnHost)
        target.authority = base.authority;

    if (staysOnHost && path.empty()) {
        target.path = base.path;
        target.query = query ? query : base.query;
        return target.toString();
    }
    const bool isRelative = staysOnHost && !path.starts_with('/');
    const std::string targetPath = withoutDotSegments(isRelative ? mergedPath(base, path) : std::string(path));
    target.path = targetPath;
    return target.toString();
}

std::string UriReference::toString() const {
    std::string text;
    if (scheme)
        text.append(*scheme).append(":");
    if (authority)
        text.append("//").append(*authority);
    text.append(path);
    if (query)
        text.append("?").append(*query);
    if (fragment)
        text.append("#").append(*fragment);
    return text;
}

} // namespace Zandrel
