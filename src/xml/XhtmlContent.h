#pragma once

#include <string_view>

namespace Zandrel {

/// The `type` of a feed's content element that holds XHTML. Atom 1.0 names it "xhtml".
constexpr std::string_view kXhtmlType = "application/xhtml+xml";

/// Whether an element holds XHTML, as a feed marks it: one of Atom's text elements (`content`, `summary`, `title` and
/// their kin, under any prefix) with a `type` of "xhtml" or "application/xhtml+xml", ASCII case ignored. White space
/// between the elements of XHTML is text, so such content is kept as it was read, and written with no line break
/// added.
bool holdsXhtml(std::string_view tag, std::string_view type);

} // namespace Zandrel
