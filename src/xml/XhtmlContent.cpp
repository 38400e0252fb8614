#include "xml/XhtmlContent.h"

#include "base/Ascii.h"

namespace Zandrel {

bool marksXhtmlContent(std::string_view name, std::string_view value) {
    return name == "type" && ascii::findNoCase(value, "xhtml") != std::string_view::npos;
}

} // namespace Zandrel
