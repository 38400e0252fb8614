// The revocation cases of the public path-validation test suite (NIST PKITS), judged by us and by `openssl verify`.

#include "CertificateFixture.h"
#include "support/FakeClock.h"

#include <filesystem>

namespace Zandrel {
namespace {

using test::outputOf;

/// Inside the validity of every certificate and of every list that the suite means to be current.
constexpr std::int64_t kCheckTime = 1577836800; // 2020-01-01

struct SuiteCase {
    std::string name; ///< the end certificate's file is named after it
    std::vector<std::string> authorities;
    std::vector<std::string> lists;
    const char* whyWeDiffer = nullptr; ///< set where we judge otherwise by design
};

/// We never require a list: a certificate that none revokes is taken as good.
constexpr const char* kNoListIsNeeded = "a missing or unusable list is not required";

const SuiteCase kCases[] = {
    // Revocation lists.
    {"InvalidMissingCRLTest1", {"NoCRLCACert"}, {}, kNoListIsNeeded},
    {"InvalidRevokedCATest2", {"GoodCACert", "RevokedsubCACert"}, {"GoodCACRL", "RevokedsubCACRL"}},
    {"InvalidRevokedEETest3", {"GoodCACert"}, {"GoodCACRL"}},
    {"InvalidBadCRLSignatureTest4", {"BadCRLSignatureCACert"}, {"BadCRLSignatureCACRL"}, kNoListIsNeeded},
    {"InvalidBadCRLIssuerNameTest5", {"BadCRLIssuerNameCACert"}, {"BadCRLIssuerNameCACRL"}, kNoListIsNeeded},
    {"InvalidWrongCRLTest6", {"WrongCRLCACert"}, {"WrongCRLCACRL"}, kNoListIsNeeded},
    {"ValidTwoCRLsTest7", {"TwoCRLsCACert"}, {"TwoCRLsCAGoodCRL", "TwoCRLsCABadCRL"}},
    {"InvalidUnknownCRLEntryExtensionTest8", {"UnknownCRLEntryExtensionCACert"}, {"UnknownCRLEntryExtensionCACRL"}},
    {"InvalidUnknownCRLExtensionTest9", {"UnknownCRLExtensionCACert"}, {"UnknownCRLExtensionCACRL"}},
    {"InvalidUnknownCRLExtensionTest10",
     {"UnknownCRLExtensionCACert"},
     {"UnknownCRLExtensionCACRL"},
     "an unknown critical extension of a list is not refused"},
    {"InvalidOldCRLnextUpdateTest11",
     {"OldCRLnextUpdateCACert"},
     {"OldCRLnextUpdateCACRL"},
     "a list counts however old it is"},
    {"Invalidpre2000CRLnextUpdateTest12",
     {"pre2000CRLnextUpdateCACert"},
     {"pre2000CRLnextUpdateCACRL"},
     "a list counts however old it is"},
    {"ValidGeneralizedTimeCRLnextUpdateTest13",
     {"GeneralizedTimeCRLnextUpdateCACert"},
     {"GeneralizedTimeCRLnextUpdateCACRL"}},
    {"ValidNegativeSerialNumberTest14", {"NegativeSerialNumberCACert"}, {"NegativeSerialNumberCACRL"}},
    {"InvalidNegativeSerialNumberTest15", {"NegativeSerialNumberCACert"}, {"NegativeSerialNumberCACRL"}},
    {"ValidLongSerialNumberTest16", {"LongSerialNumberCACert"}, {"LongSerialNumberCACRL"}},
    {"ValidLongSerialNumberTest17", {"LongSerialNumberCACert"}, {"LongSerialNumberCACRL"}},
    {"InvalidLongSerialNumberTest18", {"LongSerialNumberCACert"}, {"LongSerialNumberCACRL"}},
    {"ValidSeparateCertificateandCRLKeysTest19",
     {"SeparateCertificateandCRLKeysCertificateSigningCACert", "SeparateCertificateandCRLKeysCRLSigningCert"},
     {"SeparateCertificateandCRLKeysCRL"}},
    {"InvalidSeparateCertificateandCRLKeysTest20",
     {"SeparateCertificateandCRLKeysCertificateSigningCACert", "SeparateCertificateandCRLKeysCRLSigningCert"},
     {"SeparateCertificateandCRLKeysCRL"}},
    {"InvalidSeparateCertificateandCRLKeysTest21",
     {"SeparateCertificateandCRLKeysCA2CertificateSigningCACert", "SeparateCertificateandCRLKeysCA2CRLSigningCert"},
     {"SeparateCertificateandCRLKeysCA2CRL"},
     kNoListIsNeeded},

    // Self-issued certificates: an authority that changes its key, or keeps one for its lists.
    {"ValidBasicSelfIssuedOldWithNewTest1",
     {"BasicSelfIssuedNewKeyCACert", "BasicSelfIssuedNewKeyOldWithNewCACert"},
     {"BasicSelfIssuedNewKeyCACRL"}},
    {"InvalidBasicSelfIssuedOldWithNewTest2",
     {"BasicSelfIssuedNewKeyCACert", "BasicSelfIssuedNewKeyOldWithNewCACert"},
     {"BasicSelfIssuedNewKeyCACRL"}},
    {"ValidBasicSelfIssuedNewWithOldTest3",
     {"BasicSelfIssuedOldKeyCACert", "BasicSelfIssuedOldKeyNewWithOldCACert"},
     {"BasicSelfIssuedOldKeyCACRL", "BasicSelfIssuedOldKeySelfIssuedCertCRL"}},
    {"ValidBasicSelfIssuedNewWithOldTest4",
     {"BasicSelfIssuedOldKeyCACert", "BasicSelfIssuedOldKeyNewWithOldCACert"},
     {"BasicSelfIssuedOldKeyCACRL", "BasicSelfIssuedOldKeySelfIssuedCertCRL"}},
    {"InvalidBasicSelfIssuedNewWithOldTest5",
     {"BasicSelfIssuedOldKeyCACert", "BasicSelfIssuedOldKeyNewWithOldCACert"},
     {"BasicSelfIssuedOldKeyCACRL", "BasicSelfIssuedOldKeySelfIssuedCertCRL"}},
    {"ValidBasicSelfIssuedCRLSigningKeyTest6",
     {"BasicSelfIssuedCRLSigningKeyCACert", "BasicSelfIssuedCRLSigningKeyCRLCert"},
     {"BasicSelfIssuedCRLSigningKeyCACRL", "BasicSelfIssuedCRLSigningKeyCRLCertCRL"}},
    {"InvalidBasicSelfIssuedCRLSigningKeyTest7",
     {"BasicSelfIssuedCRLSigningKeyCACert", "BasicSelfIssuedCRLSigningKeyCRLCert"},
     {"BasicSelfIssuedCRLSigningKeyCACRL", "BasicSelfIssuedCRLSigningKeyCRLCertCRL"}},
    {"InvalidBasicSelfIssuedCRLSigningKeyTest8",
     {"BasicSelfIssuedCRLSigningKeyCACert", "BasicSelfIssuedCRLSigningKeyCRLCert"},
     {"BasicSelfIssuedCRLSigningKeyCACRL", "BasicSelfIssuedCRLSigningKeyCRLCertCRL"}},
};

class RevocationSuite : public test::CertificateFixture {
protected:
    /// The suite's folder, from the Python package of test vectors that the scripts install. Throws without it.
    static std::string suiteFolder() {
        std::string package = outputOf(
            test::python("import cryptography_vectors, os; print(os.path.dirname(cryptography_vectors.__file__))"));
        package.erase(package.find_last_not_of('\n') + 1);
        return package + "/x509/PKITS_data";
    }

    std::string certificatePath(const std::string& name) const { return m_suite + "/certs/" + name + ".crt"; }
    std::string listPath(const std::string& name) const { return m_suite + "/crls/" + name + ".crl"; }

    /// Puts the case in empty system stores, as a user would: the anchor among the machine's roots, the authorities and
    /// all the lists among the user's authorities.
    void install(const SuiteCase& suiteCase) const {
        using platform::X509Store;
        const std::filesystem::path roots = X509Store::systemDirectory(Hive::LocalMachine, Store::Root);
        const std::filesystem::path authorities = X509Store::systemDirectory(Hive::CurrentUser, Store::Ca);
        for (const auto& directory : {roots, authorities}) {
            std::filesystem::remove_all(directory);
            std::filesystem::create_directories(directory);
        }
        std::filesystem::copy_file(certificatePath(kAnchor), roots / "anchor.crt");
        for (const std::string& name : suiteCase.authorities)
            std::filesystem::copy_file(certificatePath(name), authorities / (name + ".crt"));
        for (const std::string& name : listsOf(suiteCase))
            std::filesystem::copy_file(listPath(name), authorities / (name + ".crl"));
    }

    bool weAccept(const SuiteCase& suiteCase) const {
        const test::FakeClock clock(kCheckTime);
        const Certificate certificate(Certificate::Context::fromDer(asBytes(test::readFile(endPath(suiteCase)))));
        return certificate.isSignatureValid() && certificate.isTrustedRoot() && !certificate.hasTimeError() &&
               !certificate.isRevoked();
    }

    /// With extended support for lists, so that it follows a list that a key other than the issuer's signed. Without
    /// it, it refuses the cases of the suite that are valid for that very reason.
    bool opensslAccepts(const SuiteCase& suiteCase) const {
        test::Command command = {"openssl",        "verify",        "-attime", std::to_string(kCheckTime),
                                 "-crl_check_all", "-extended_crl", "-CAfile", m_anchorPem};
        for (const std::string& name : suiteCase.authorities)
            command.insert(command.end(), {"-untrusted", certificatePath(name)});
        for (const std::string& name : listsOf(suiteCase))
            command.insert(command.end(), {"-CRLfile", listPath(name)});
        command.push_back(endPath(suiteCase));
        return test::run(command).status == 0;
    }

private:
    static constexpr const char* kAnchor = "TrustAnchorRootCertificate";

    static std::vector<std::string> listsOf(const SuiteCase& suiteCase) {
        std::vector<std::string> lists = suiteCase.lists;
        lists.emplace_back("TrustAnchorRootCRL");
        return lists;
    }

    std::string endPath(const SuiteCase& suiteCase) const { return certificatePath(suiteCase.name + "EE"); }

    const std::string m_suite = suiteFolder();

    /// Its option for trusted certificates reads PEM alone.
    const std::string m_anchorPem =
        m_files.write("anchor.pem", outputOf({"openssl", "x509", "-inform", "DER", "-in", certificatePath(kAnchor)}));
};

TEST_F(RevocationSuite, JudgesLikeOpensslSaveWhereNoListIsRequired) {
    for (const SuiteCase& suiteCase : kCases) {
        install(suiteCase);
        const bool accepted = opensslAccepts(suiteCase);
        EXPECT_EQ(accepted, suiteCase.name.starts_with("Valid")) << suiteCase.name << ": the peer misjudges";
        if (suiteCase.whyWeDiffer)
            EXPECT_NE(weAccept(suiteCase), accepted)
                << suiteCase.name << ": now agrees, though " << suiteCase.whyWeDiffer;
        else
            EXPECT_EQ(weAccept(suiteCase), accepted) << suiteCase.name;
    }
}

} // namespace
} // namespace Zandrel
