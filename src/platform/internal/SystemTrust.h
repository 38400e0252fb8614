#pragma once

#include "platform/X509Certificate.h"

#include <vector>

namespace Zandrel::platform {

/// The certificates that the system trusts, from the places where TLS finds them. They are read on the first call.
const std::vector<X509Certificate>& systemTrust();

} // namespace Zandrel::platform
