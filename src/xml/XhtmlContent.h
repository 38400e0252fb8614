#pragma once

#include "base/Ascii.h"

#include <string_view>

namespace Zandrel {

/// The `type` of a feed's content element that holds XHTML ("xhtml", "application/xhtml+xml").
constexpr std::string_view kXhtmlType = "application/xhtml+xml";

/// Whether an attribute says that its element holds XHTML: a `type` whose value names it, ASCII case ignored.
/// White space between the elements of XHTML is text, so such content is kept as it was read, and written with no
/// line break added. In line, as the parser asks this of every attribute.
inline bool marksXhtmlContent(std::string_view name, std::string_view value) {
    return name == "type" && ascii::findNoCase(value, "xhtml") != std::string_view::npos;
}

} // namespace Zandrel
