#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Zandrel::test {

/// html5lib's text of each page's body, in hex, as a browser reads the page's bytes under its transport label (the
/// charset of a Content-Type; empty for none), where bytes that are UTF-8 are likely UTF-8.
std::vector<std::string> browserBodyTexts(const std::vector<std::pair<std::string, std::string>>& labelledPages);

} // namespace Zandrel::test
