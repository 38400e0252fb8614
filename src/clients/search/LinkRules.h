#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

/// Gives the result that a link on an engine's page leads to, with the engine's redirect undone. That is empty for the
/// engine's own links, for advertisements, and for a redirect that names no target.
using LinkRule = std::string (*)(std::string_view href);

namespace linkrule {

std::string a9(std::string_view href);
std::string allTheWeb(std::string_view href);
std::string baidu(std::string_view href);
std::string google(std::string_view href);
std::string hotBot(std::string_view href);
std::string msn(std::string_view href);
std::string teoma(std::string_view href);
std::string yahoo(std::string_view href);

} // namespace linkrule

} // namespace Zandrel
