#pragma once

#include <string>

namespace Zandrel::platform {

/// The name of the account under which the process runs, or its number when it has no name.
std::string userName();

} // namespace Zandrel::platform
