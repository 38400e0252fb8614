/*
 * Tells by an element's tag and `type` whether it holds XHTML, searching the list of tags only
 * once the type has matched.
 */
#include "xml/XhtmlContent.h"

#include "base/Ascii.h"

#include <algorithm>

namespace Zandrel {
namespace {

/// Those of Atom 1.0 and 0.3 that may hold XHTML.
constexpr std::string_view kTextElements[] = {"content", "summary",   "title", "subtitle",
                                              "rights",  "copyright", "info",  "tagline"};

std::string_view localName(std::string_view tag) {
    // The last colon ends the prefix: `atom:title` gives `title`, whose case must match the
    // list's.
    const std::size_t colon = tag.rfind(':');
    return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

} // namespace

bool holdsXhtml(std::string_view tag, std::string_view type) {
    return (ascii::equalsNoCase(type, "xhtml") || ascii::equalsNoCase(type, kXhtmlType)) &&
           std::ranges::find(kTextElements, localName(tag)) != std::end(kTextElements);
}

} // namespace Zandrel
