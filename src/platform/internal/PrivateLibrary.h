#pragma once

#include <openssl/types.h>

namespace Zandrel::platform {

/// A library context of OpenSSL that is ours alone. Beside the usual algorithms it has the legacy ones (RC2, RC4, DES,
/// MD4), where the system provides them; loaded here, they reach neither TLS nor the application's own use of OpenSSL.
/// It is shared by all threads and lasts as long as the process. Null when it cannot be set up.
OSSL_LIB_CTX* privateLibrary();

} // namespace Zandrel::platform
