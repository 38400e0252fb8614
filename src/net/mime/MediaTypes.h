#pragma once

#include <string_view>

namespace Zandrel {

/// The content type of files with an extension, which is given without its dot and in any case.
/// A constant; "application/octet-stream" when the extension is not known.
const char* contentTypeForExtension(std::string_view extension);

} // namespace Zandrel
