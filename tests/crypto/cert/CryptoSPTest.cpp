#include "crypto/cert/CryptoSP.h"

#include "base/StringBuffer.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/TempRegistry.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace std::string_literals;
using platform::CryptoProvider;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

class Providers : public testing::Test {
protected:
    test::TempRegistry m_registry;
    test::LineLog m_log;
};

TEST_F(Providers, CreatesAMissingContainerOnce) {
    const std::string attempt = "AcquireCSP="s + CryptoProvider::kBase + ",../Keys,";
    ASSERT_TRUE(CryptoSP::acquireWithFallback(CryptoProvider::kBase, "../Keys", false, false, false, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre(attempt, "WindowsError=The key container does not exist",
                                          "info: Retry with new keyset..."));
    const auto provider = CryptoSP::acquireWithFallback(CryptoProvider::kBase, "../Keys", false, false, false, m_log);
    EXPECT_THAT(m_log.take(), ElementsAre(attempt));
    EXPECT_TRUE(provider->hasContainer("../Keys") && provider->isSoftware());
    EXPECT_FALSE(provider->hasContainer("../keys"));

    const auto verifying = CryptoSP::acquireWithFallback(CryptoProvider::kBase, "Other", true, false, true, m_log);
    EXPECT_THAT(m_log.take(), ElementsAre("AcquireCSP="s + CryptoProvider::kBase + ",,VERIFYCONTEXT"));
    EXPECT_EQ(verifying->getNumContainers(), 1);

    const auto own = CryptoSP::createForUser(CryptoProvider::kStrong, m_log, 0);
    EXPECT_EQ(own->getKeyContainer() + "\n"s, test::outputOf({"sh", "-c", "id -un 2>/dev/null || true"}));
}

TEST_F(Providers, FallsBackToTheMachinesKeySetAndRemembersThat) {
    m_registry.directory().write("user", "no directory");
    const auto provider = CryptoSP::acquireProviderContainer(CryptoProvider::kBase, "Keys", m_log, 0);
    EXPECT_THAT(m_log.take(), ElementsAre("ProviderName="s + CryptoProvider::kBase, "KeyContainerName=Keys",
                                          "info: Acquiring crypt context (17)", "info: Acquiring crypt context (18)",
                                          "info: Acquiring crypt context (19)"));
    ExtPtrArray<StringBuffer> names;
    provider->getMachineContainerNames(names);
    EXPECT_EQ(names.getSize(), 1);

    ASSERT_TRUE(CryptoSP::acquireDefault("Keys", false, false, false, m_log));
    m_log.take();
    ASSERT_TRUE(CryptoSP::acquireDefault("Keys", false, false, false, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("AcquireCSP="s + CryptoProvider::kEnhanced + ",Keys,MACHINE_KEYSET,"));
}

TEST_F(Providers, NeedsNoStorageOnlyForVerifying) {
    m_registry.directory().write("user", "no directory");
    m_registry.directory().write("machine", "no directory");
    EXPECT_FALSE(CryptoSP::createCsp("ann", m_log, 0));
    EXPECT_THAT(m_log.take(), IsSupersetOf({"info: Acquiring crypt context (4)", "info: Acquiring crypt context (16)",
                                            "CspUsername=ann", "error: Failed to create CSP object."}));
    EXPECT_TRUE(CryptoSP::createCsp("ann", m_log, CryptoProvider::kVerifyContext));
}

TEST_F(Providers, FindsAlgorithmsWithinTheirClass) {
    const auto provider = CryptoSP::acquireProviderTyped(CryptoProvider::kRsaAndAes, 24, m_log, 0);
    EXPECT_EQ(provider->getProviderType(), CryptoSP::providerTypeForName(provider->getProviderName()));
    EXPECT_STREQ(provider->getDefaultHashAlg()->getName(), "SHA-1");
    EXPECT_EQ(provider->findEncryptionAlg("aes")->getBitLength(), 256U);
    EXPECT_TRUE(provider->hasEncryptionAlg("aes", 192) && provider->findEncryptionAlg("rc4")->isStream());
    EXPECT_FALSE(provider->hasEncryptionAlg("RC2", 40) || provider->findHashAlg("AES") ||
                 provider->findHashAlg(nullptr));
    provider->logHashAlgorithms(m_log);
    EXPECT_THAT(m_log.take(), Contains("hashAlgorithm=MD2"));
    EXPECT_FALSE(CryptoSP(std::nullopt).getDefaultHashAlg());

    StringBuffer oid;
    EXPECT_FALSE(CryptoAlg(0xA400, 1024, "AES").getOid(oid));
    EXPECT_TRUE(oid.empty());
}

} // namespace
} // namespace Zandrel
