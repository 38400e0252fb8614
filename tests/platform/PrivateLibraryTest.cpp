/*
 * Checks that the context from `privateLibrary()` has both the default and the legacy provider,
 * while OpenSSL's default context, which null selects, stays as it was.
 */
#include "platform/internal/PrivateLibrary.h"

#include <gtest/gtest.h>
#include <openssl/provider.h>

namespace Zandrel::platform {
namespace {

TEST(PrivateLibrary, KeepsTheLegacyAlgorithmsToItself) {
    // Noted before `privateLibrary()` is called here, since the surrounding process may have
    // either answer.
    const int legacyInTheApplication = OSSL_PROVIDER_available(nullptr, "legacy");

    ASSERT_NE(privateLibrary(), nullptr);
    EXPECT_EQ(OSSL_PROVIDER_available(privateLibrary(), "default"), 1);
    EXPECT_EQ(OSSL_PROVIDER_available(privateLibrary(), "legacy"), 1);
    EXPECT_EQ(OSSL_PROVIDER_available(nullptr, "legacy"), legacyInTheApplication);
}

} // namespace
} // namespace Zandrel::platform
