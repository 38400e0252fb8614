#include "platform/internal/PrivateLibrary.h"

#include "platform/internal/OpenSslPointer.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/provider.h>

namespace Zandrel::platform {
namespace {

OSSL_LIB_CTX* createLibrary() {
    OpenSslPointer<OSSL_LIB_CTX, OSSL_LIB_CTX_free> library(OSSL_LIB_CTX_new());
    if (!library || !OSSL_PROVIDER_load(library.get(), "default"))
        return nullptr;

    // Without the legacy module only its own algorithms fail, and they do so when they are asked for.
    ERR_set_mark();
    OSSL_PROVIDER_load(library.get(), "legacy");
    ERR_pop_to_mark();
    return library.release();
}

} // namespace

OSSL_LIB_CTX* privateLibrary() {
    // Never freed: an application's static objects may still hold what was made in it.
    static OSSL_LIB_CTX* const library = createLibrary();
    return library;
}

} // namespace Zandrel::platform
