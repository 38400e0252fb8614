#include "crypto/cert/Certificate.h"

#include "CertificateFixture.h"
#include "crypto/cert/CryptoMsg.h"
#include "foundation/XString.h"
#include "support/FakeClock.h"

namespace Zandrel {
namespace {

using test::MadeCertificate;
using test::outputOf;
using test::readFile;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class Certificates : public test::CertificateFixture {
protected:
    static std::string part(const Certificate& certificate, const char* key, bool ofIssuer = false) {
        StringBuffer value;
        const bool found = ofIssuer ? certificate.getIssuerPart(key, value) : certificate.getSubjectPart(key, value);
        return found ? value.detachBuffer() : "none";
    }

    /// Puts a list on which `issuer` revokes `revoked` among the user's authorities.
    void revoke(const MadeCertificate& revoked, const MadeCertificate& issuer, const std::string& file = "list.crl") {
        const std::string settings = m_files.write(
            "ca.cnf", "[ca]\ndefault_ca=a\n[a]\ndefault_md=sha256\ndatabase=" + m_files.write("index.txt", "") + "\n");
        const test::Command ca{"openssl", "ca", "-config", settings, "-cert", issuer.path, "-keyfile", issuer.keyPath};
        const auto with = [&](test::Command more) {
            more.insert(more.begin(), ca.begin(), ca.end());
            return outputOf(more);
        };
        with({"-revoke", revoked.path});
        m_files.write("user/certificates/ca/" + file, with({"-gencrl", "-crldays", "1"}));
    }
};

TEST_F(Certificates, WritesNamesInThreeForms) {
    const Certificate certificate = m_maker.make({"/C=DE/O=Smith, \"Jr\"/title=Dr/CN=Zoë"}).load();
    EXPECT_EQ(textOf(certificate, &Certificate::getSubjectDN), R"(C=DE, O="Smith, ""Jr""", OID.2.5.4.12=Dr, CN=Zoë)");
    EXPECT_EQ(textOf(certificate, &Certificate::getIssuerName), R"(DE, "Smith, ""Jr""", Dr, Zoë)");
    EXPECT_EQ(textOf(certificate, &Certificate::getSubjectOidName),
              R"(2.5.4.6=DE, 2.5.4.10="Smith, ""Jr""", 2.5.4.12=Dr, 2.5.4.3=Zoë)");
    EXPECT_EQ(part(certificate, "O"), R"("Smith, ""Jr""")");
    EXPECT_EQ(part(certificate, "CN", true), "Zoë");
    EXPECT_EQ(part(certificate, "cn"), "none");
    EXPECT_TRUE(certificate.matches("SMITH") && certificate.issuerContains("dr, z"));
    EXPECT_FALSE(certificate.matches("") || certificate.matches("CN="));
}

TEST_F(Certificates, KeepsTheFirstValueOfASubjectsCompoundElement) {
    const Certificate certificate = m_maker.make({"/emailAddress=a@b.c+title=a title that sorts last"}).load();
    EXPECT_EQ(textOf(certificate, &Certificate::getSubjectText), "E=a@b.c + OID.2.5.4.12=a title that sorts last");
    EXPECT_EQ(part(certificate, "E"), "a@b.c");
    EXPECT_EQ(part(certificate, "E", true), "none");
}

TEST_F(Certificates, AValueCannotForgeOrHideAnotherPart) {
    for (const std::string unit : {R"(x, CN=forged)", R"(x\\", CN=forged, L=)", R"(x\\)"})
        EXPECT_EQ(part(m_maker.make({.subject = "/OU=" + unit + "/CN=real", .key = "ec"}).load(), "CN"), "real")
            << unit;

    std::string der = derOf(m_maker.make({"/CN=bank.test!.evil.test"}));
    der[der.rfind("!.evil")] = '\0';
    EXPECT_EQ(part(Certificate(Certificate::Context::fromDer(asBytes(der))), "CN"), "bank.test\\00.evil.test");
}

TEST_F(Certificates, ReportsFactsAndPurposes) {
    const Certificate limited =
        m_maker
            .make({.subject = "/CN=A/emailAddress=a@a.test",
                   .extensions = {"subjectAltName=email:one@a.test,email:two@a.test,DNS:a.test",
                                  "extendedKeyUsage=clientAuth,timeStamping", "keyUsage=digitalSignature,cRLSign"},
                   .options = {"-set_serial", "0x0F0001"}})
            .load();
    EXPECT_EQ(textOf(limited, &Certificate::getEmail), "two@a.test");
    EXPECT_EQ(textOf(limited, &Certificate::getSerialHex), "0f0001");
    EXPECT_EQ(textOf(limited, &Certificate::getPublicKeyAlgText), "RSA");
    EXPECT_EQ(textOf(limited, &Certificate::getSignatureAlgText), "1.2.840.113549.1.1.11");
    EXPECT_EQ(limited.getVersion(), 2U);
    std::uint32_t bits = 0;
    std::uint32_t exponent = 0;
    EXPECT_TRUE(limited.getRsaKeyInfo(bits, exponent));
    EXPECT_EQ(std::pair(bits, exponent), std::pair(1024U, 65537U));
    EXPECT_TRUE(limited.forClientAuth() && limited.forTimeStamping() &&
                limited.hasKeyUsage(Certificate::KeyUsage::CrlSigning));
    EXPECT_FALSE(limited.forServerAuth() || limited.forCodeSigning() || limited.isEmailCert() ||
                 limited.hasKeyUsage(Certificate::KeyUsage::KeyEncipherment));

    const Certificate plain = m_maker.make({.subject = "/CN=B", .key = "ec"}).load();
    EXPECT_TRUE(plain.forServerAuth() && plain.forCodeSigning());
    EXPECT_FALSE(plain.isEmailCert() || plain.getRsaKeyInfo(bits, exponent));
    EXPECT_TRUE(m_maker.make({"/emailAddress=a@a.test"}).load().isEmailCert());
}

TEST_F(Certificates, ExpiresByUtcInEveryZone) {
    const MadeCertificate made = m_maker.make({"/CN=A"});
    const std::string line = outputOf({"openssl", "x509", "-in", made.path, "-noout", "-enddate"});
    const std::int64_t end = std::stoll(outputOf({"date", "+%s", "-d", line.substr(line.find('=') + 1)}));
    const Certificate certificate = made.load();
    for (const int zoneBias : {-600, 600}) {
        test::FakeClock clock(end, zoneBias);
        EXPECT_FALSE(certificate.isExpired());
        clock.sleep(1000);
        EXPECT_TRUE(certificate.isExpired());
    }
}

TEST_F(Certificates, LoadsEveryForm) {
    const MadeCertificate made = m_maker.make({"/CN=A"});
    const std::string pem = test::readFile(made.path);
    const std::string der = derOf(made);
    const std::string base64 = outputOf({"openssl", "base64", "-A"}, der);
    const std::string pkcs7Pem =
        outputOf({"openssl", "crl2pkcs7", "-nocrl", "-certfile", made.path, "-certfile", m_maker.trustedRoot().path});
    const std::string pkcs7 = outputOf({"openssl", "pkcs7", "-outform", "DER"}, pkcs7Pem);

    for (const std::string& text : {pem, pem.substr(0, pem.find("-----END")), pkcs7Pem, base64})
        EXPECT_EQ(nameOf(Certificate::createFromText(text, m_log)), "A") << text;
    for (const std::string& bytes : {pem, der, pkcs7Pem, pkcs7})
        EXPECT_EQ(nameOf(Certificate::createFromFile(m_files.write("file", bytes).c_str(), m_log)), "A");
    EXPECT_FALSE(Certificate::createFromPemPkcs7(pem, m_log) ||
                 Certificate::createFromBinary(asBytes(der).first(der.size() - 1), m_log));
    EXPECT_THAT(m_log.take(), Contains("error: CryptMsgUpdate: The encoding is not valid"));

    ExtPtrArray<Certificate> all;
    EXPECT_TRUE(Certificate::loadPkcs7Certs(asBytes(pkcs7), all, m_log));
    EXPECT_EQ(all.getSize(), 2);
    CryptoMsg message;
    ASSERT_TRUE(message.setMessage(asBytes(pkcs7), m_log));
    EXPECT_FALSE(message.getCertificate(2, m_log));
    EXPECT_THAT(m_log.take(), Contains("error: Failed to get certificate from msg (1)"));

    const Certificate certificate(base64, m_log);
    StringBuffer encoded;
    EXPECT_TRUE(certificate.clone()->getEncoded(encoded, m_log));
    EXPECT_EQ(encoded.view(), base64);
    EXPECT_TRUE(certificate.saveDer(XString::fromUtf8(m_files / "saved"), m_log));
    EXPECT_EQ(test::readFile(m_files / "saved"), der);
}

TEST_F(Certificates, LoadsTheFirstCertificateBlockWhateverStandsBeforeIt) {
    const MadeCertificate made = m_maker.make({"/CN=A"});
    const std::string pem = test::readFile(made.path);
    const std::string key = test::readFile(made.keyPath);
    const std::string second = test::readFile(m_maker.make({"/CN=B"}).path);
    const std::string texts[] = {key + pem,
                                 "\n" + pem,
                                 "Subject: A\r\nIssuer: A\r\n" + pem + second,
                                 key + "a line\n" + second + pem,
                                 "text -----BEGIN CERTIFICATE-----" + pem.substr(27),
                                 "0 as a line begins\n" + pem,
                                 "\xEF\xBB\xBF" + pem};
    const auto base64Of = [&](const std::unique_ptr<Certificate>& certificate) {
        StringBuffer encoded;
        return certificate && certificate->getEncoded(encoded, m_log) ? encoded.detachBuffer() : "none";
    };
    for (const std::string& text : texts) {
        const test::RunResult read = test::run({"openssl", "x509", "-outform", "DER"}, text);
        const std::string expected = read.status == 0 ? outputOf({"openssl", "base64", "-A"}, read.output) : "none";
        const std::string loaded[] = {
            base64Of(Certificate::createFromText(text, m_log)),
            base64Of(Certificate::createFromPem(text, m_log)),
            base64Of(Certificate::createFromBinary(asBytes(text), m_log)),
            base64Of(Certificate::createFromFile(m_files.write("file", text).c_str(), m_log)),
        };
        EXPECT_THAT(loaded, testing::Each(expected)) << text;
    }
}

TEST_F(Certificates, LoadsTheCertificateOfEveryLabelThatOpensslReads) {
    const MadeCertificate made = m_maker.make({"/CN=A"});
    const std::string key = readFile(made.keyPath);
    const std::string rejecting =
        outputOf({"openssl", "x509", "-in", made.path, "-trustout", "-addreject", "clientAuth"});
    std::vector<std::string> texts = otherLabelsOf(made);
    texts.push_back(rejecting);
    texts.push_back(key + texts.front());
    for (const std::string& text : texts) {
        const std::string file = m_files.write("labelled.pem", text);
        ASSERT_EQ(fingerprintOf(file), fingerprintOf(made.path)) << text;
        const std::unique_ptr<Certificate> loaded[] = {
            Certificate::createFromText(text, m_log),
            Certificate::createFromPem(text, m_log),
            Certificate::createFromBinary(asBytes(text), m_log),
            Certificate::createFromFile(file.c_str(), m_log),
        };
        for (const auto& certificate : loaded) {
            ASSERT_TRUE(certificate) << text;
            EXPECT_EQ(fingerprintOf(*certificate), fingerprintOf(made.path));
        }
    }
    EXPECT_THAT(m_log.take(), IsEmpty());
}

TEST_F(Certificates, AnEmptyOneIsOnlyExpired) {
    EXPECT_FALSE(Certificate::createFromText("", m_log) || Certificate::createFromFile(nullptr, m_log));
    EXPECT_THAT(m_log.take(), IsEmpty());
    const Certificate empty("AAAA", m_log);
    EXPECT_THAT(m_log.take(), ElementsAre("error: CertCreateCertificateContext: The encoding is not valid"));
    EXPECT_TRUE(empty.isExpired());
    for (const auto question : {&Certificate::isSelfSigned, &Certificate::forServerAuth, &Certificate::isEmailCert,
                                &Certificate::hasPrivateKey, &Certificate::isSignatureValid,
                                &Certificate::isTrustedRoot, &Certificate::isRevoked})
        EXPECT_FALSE((empty.*question)());
    StringBuffer out;
    std::uint32_t number = 0;
    EXPECT_FALSE(empty.clone() || empty.getEncoded(out, m_log) || empty.getRsaKeyInfo(number, number));
}

TEST_F(Certificates, FindsItsPrivateKeyByThePublicOne) {
    const MadeCertificate made = m_maker.make({"/CN=A"});
    m_maker.installKey(m_maker.make({"/CN=A"}));
    m_files.write("user/private-keys/junk", "-----BEGIN PRIVATE KEY-----\n!");
    EXPECT_FALSE(made.load().hasPrivateKey());
    m_files.write("user/private-keys/any name",
                  outputOf({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", made.keyPath, "-outform", "DER"}));
    EXPECT_TRUE(made.load().hasPrivateKey() && made.load().hasKeyExchangeKey());

    const Certificate signsOnly = m_maker.makeOwn({.subject = "/CN=B", .key = "ed25519"}).load();
    EXPECT_TRUE(signsOnly.hasPrivateKey());
    EXPECT_FALSE(signsOnly.hasKeyExchangeKey());
}

TEST_F(Certificates, JudgesItsChainWhenAsked) {
    const MadeCertificate root = m_maker.makeAuthority("/CN=Root");
    const MadeCertificate middle = m_maker.makeAuthority("/CN=Middle", &root);
    const MadeCertificate leaf = m_maker.make({"/CN=Leaf", &middle, {}, 1});
    const Certificate askedLater = leaf.load();
    EXPECT_FALSE(leaf.load().isTrustedRoot());
    m_maker.install(middle, Store::Ca);
    m_maker.install(root, Store::Ca);
    EXPECT_FALSE(leaf.load().isTrustedRoot());
    m_maker.install(root, Store::Root, Hive::LocalMachine);
    EXPECT_TRUE(askedLater.isTrustedRoot() && askedLater.isSignatureValid());
    EXPECT_FALSE(askedLater.hasTimeError() || askedLater.isRevoked());
    EXPECT_TRUE(m_maker.make({"/CN=Known to the system", &m_maker.trustedRoot()}).load().isTrustedRoot());

    m_maker.install(leaf);
    EXPECT_FALSE(m_maker.make({"/CN=Issued by no authority", &leaf}).load().isTrustedRoot());

    std::string der = derOf(leaf);
    der[der.find("Leaf")] = 'D';
    const Certificate forged(Certificate::Context::fromDer(asBytes(der)));
    EXPECT_FALSE(forged.isSignatureValid() || forged.isTrustedRoot());

    const test::FakeClock clock(inTwoDays());
    EXPECT_TRUE(leaf.load().hasTimeError() && leaf.load().isTrustedRoot());
}

TEST_F(Certificates, IsRevokedOnlyByAListThatItsIssuerSigned) {
    const MadeCertificate middle = m_maker.makeAuthority("/CN=Middle", &m_maker.trustedRoot());
    const MadeCertificate leaf = m_maker.make({"/CN=Leaf", &middle});
    const MadeCertificate sibling = m_maker.make({"/CN=Sibling", &middle});
    m_maker.install(middle, Store::Ca);

    revoke(leaf, m_maker.makeAuthority("/CN=Middle"));
    EXPECT_FALSE(leaf.load().isRevoked());
    revoke(leaf, middle);
    EXPECT_TRUE(leaf.load().isRevoked());
    EXPECT_FALSE(sibling.load().isRevoked());
    revoke(middle, m_maker.trustedRoot());
    EXPECT_TRUE(sibling.load().isRevoked());
}

// A list signed with another key of the issuer counts only when that key's certificate bears the issuer's name, may
// sign lists, and is itself trusted and not revoked: anyone can make a certificate of any name.
TEST_F(Certificates, CountsAListOfAnotherKeyOnlyWhenThatKeyIsSound) {
    const MadeCertificate middle = m_maker.makeAuthority("/CN=Middle", &m_maker.trustedRoot());
    const MadeCertificate leaf = m_maker.make({"/CN=Leaf", &middle});
    m_maker.install(middle, Store::Ca);
    const auto keyFor = [&](const MadeCertificate* issuer, const char* usage) {
        MadeCertificate made = m_maker.make({"/CN=Middle", issuer, {usage}, 30, {}, "ec"});
        m_maker.install(made, Store::Ca);
        return made;
    };

    revoke(leaf, keyFor(nullptr, "keyUsage=cRLSign"));
    EXPECT_FALSE(leaf.load().isRevoked()) << "by an untrusted certificate";
    revoke(leaf, keyFor(&m_maker.trustedRoot(), "keyUsage=digitalSignature"));
    EXPECT_FALSE(leaf.load().isRevoked()) << "by a key that may not sign lists";

    const MadeCertificate listKey = keyFor(&m_maker.trustedRoot(), "keyUsage=cRLSign");
    revoke(leaf, listKey);
    EXPECT_TRUE(leaf.load().isRevoked());
    revoke(listKey, m_maker.trustedRoot(), "root.crl");
    EXPECT_FALSE(leaf.load().isRevoked()) << "by a revoked certificate";
}

} // namespace
} // namespace Zandrel
