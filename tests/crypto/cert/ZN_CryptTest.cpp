/*
 * Checks signing, verifying, encrypting and decrypting of CMS messages against the openssl command
 * line, which acts as the independent other side: what one makes, the other has to read. A fixture
 * gives every message test a new crypt object and a certificate for Ann with its key. The helpers
 * that verify and decrypt empty the log before they start, so a test that reads it afterwards sees
 * the lines of that call alone. Several tests install certificates or keys or change settings
 * halfway, and the later expectations rest on those steps, so their order matters.
 */
#include "crypto/cert/ZN_Crypt.h"

#include "CertificateFixture.h"
#include "support/FakeClock.h"

namespace Zandrel {
namespace {

using namespace std::string_literals;
using test::Command;
using test::MadeCertificate;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;

// The text holds what a careless conversion would change: a bare line feed, a CR LF pair, a NUL
// and a byte above ASCII. Without the s suffix the string would end at the NUL.
const std::string kContent = "bare\nline ends\r\nand a \0 byte \xFF"s;
const ByteView kData = asBytes(kContent);

class Messages : public test::CertificateFixture {
protected:
    static std::string cms(const Command& arguments, std::string_view input) {
        // Once a provider is named, openssl no longer loads the default one by itself, so both are
        // listed. The legacy one is needed for MD4, DES, RC2 and RC4. -binary keeps openssl from
        // rewriting the line ends of the content.
        Command command{"openssl", "cms",       "-binary", "-inform",   "DER",   "-outform",
                        "DER",     "-provider", "default", "-provider", "legacy"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::outputOf(command, input);
    }

    // The result is a detached signature unless the options hold -nodetach. The options of the
    // caller come after the first signer, so a further -signer and -inkey among them adds a second
    // signature.
    static DataBuffer signedByPeer(const MadeCertificate& signer, Command options = {}) {
        options.insert(options.begin(), {"-sign", "-signer", signer.path, "-inkey", signer.keyPath});
        return DataBuffer(asBytes(cms(options, kContent)));
    }

    static std::string printed(const DataBuffer& message) {
        return cms({"-cmsout", "-print", "-noout"}, message.text());
    }

    void prefer(const char* hash, const char* cipher) {
        CryptoSettings settings;
        settings.providerName.setString(platform::CryptoProvider::kStrong);
        settings.hashAlgorithmName.setString(hash);
        settings.encryptionAlgorithmName.setString(cipher);
        m_crypt.setPreferences(settings, m_log);
    }

    // On success the signer ends up in m_certificate, and in the store too if one is given.
    bool verifyDetached(const DataBuffer& signature, ByteView data = kData, CertificateStore* store = nullptr) {
        m_log.take();
        return m_crypt.verifyDetachedSignature(&signature, data, store, &m_certificate, m_log);
    }

    bool decrypt(std::string_view message, ZN_Crypt::Stores stores = nullptr) {
        m_log.take();
        // A known old value lets a test tell a failed call that left the output alone from one
        // that emptied or overwrote it.
        m_out.setData(asBytes("untouched"));
        return m_crypt.decryptData(asBytes(message), m_out, stores, &m_certificate, m_log);
    }

    // Members are initialised in the order of their declaration, so m_ann has to stay above m_own,
    // which is loaded from it.
    MadeCertificate m_ann = m_maker.makeOwn({"/CN=Ann", &m_maker.trustedRoot()});
    Certificate m_own = m_ann.load();
    ZN_Crypt m_crypt;
    std::unique_ptr<Certificate> m_certificate;
    std::unique_ptr<DataBuffer> m_content;
    DataBuffer m_out;
};

TEST_F(Messages, OpenSslVerifiesOurSignatures) {
    const std::string contentPath = m_files.write("content", kContent);
    // Pairs of the name in the settings and the digest that openssl must report. An unknown name
    // falls back to SHA-1, and the case of the letters does not matter.
    const std::pair<const char*, const char*> hashes[] = {{"unknown", "sha1"}, {"md5", "md5"}, {"MD4", "md4"}};
    for (const auto& [setting, name] : hashes) {
        prefer(setting, "AES");
        const auto detached = m_crypt.createDetachedSignature(&m_own, kData, m_log);
        const auto attached = m_crypt.createAttachedSignature(&m_own, kData, m_log);
        ASSERT_TRUE(detached && attached) << setting;
        // A detached signature has no content of its own, so openssl gets it from a file. The
        // attached one must give the content back byte for byte.
        EXPECT_EQ(cms({"-verify", "-content", contentPath}, detached->text()), kContent);
        EXPECT_EQ(cms({"-verify"}, attached->text()), kContent);
        EXPECT_THAT(printed(*detached), AllOf(HasSubstr("algorithm: "s + name), HasSubstr("eContent: <ABSENT>")));
    }
}

TEST_F(Messages, SignsWithACurveAndStatesTheTime) {
    const Certificate curve = m_maker.makeOwn({.subject = "/CN=Curve", .key = "ec"}).load();
    // The first number is a Unix time, which is 01:46:40 GMT on 9 September 2001. The second must
    // not shift the signing time, because the message states it in GMT.
    const test::FakeClock clock(1'000'000'000, -120);
    const auto message = m_crypt.createAttachedSignature(&curve, kData, m_log);
    ASSERT_TRUE(message);
    // -noverify skips the check of the signer's certificate and leaves the check of the signature
    // itself.
    EXPECT_EQ(cms({"-verify", "-noverify"}, message->text()), kContent);
    EXPECT_THAT(printed(*message), HasSubstr("Sep  9 01:46:40 2001 GMT"));
}

TEST_F(Messages, VerifiesOpenSslsSignaturesWithoutAskingForTrust) {
    const MadeCertificate stranger = m_maker.make({"/CN=Stranger"});
    const Command variants[] = {
        {"-md", "sha1"}, {"-md", "sha256"}, {"-md", "sha512"}, {"-md", "md5"},
        {"-noattr"},     {"-keyid"},        {"-stream"},       {"-keyopt", "rsa_padding_mode:pss"}};
    // The options are copied, not referenced, because -nodetach is added to them below.
    for (Command options : variants) {
        SCOPED_TRACE(options.back());
        EXPECT_TRUE(verifyDetached(signedByPeer(stranger, options)));
        EXPECT_EQ(nameOf(m_certificate), "Stranger");

        options.emplace_back("-nodetach");
        const DataBuffer attached = signedByPeer(stranger, options);
        ASSERT_TRUE(m_crypt.verifySignature(&attached, &m_content, &m_certificate, m_log));
        EXPECT_EQ(m_content->text(), kContent);
        // The signature is accepted although its signer is no trusted root: success tells who
        // signed, not whether to trust them.
        EXPECT_FALSE(m_certificate->isTrustedRoot());
    }
}

TEST_F(Messages, OneChangedByteFailsVerificationButStillNamesTheSigner) {
    for (const Command& options : {Command{"-nodetach"}, Command{"-nodetach", "-noattr"}}) {
        const DataBuffer good = signedByPeer(m_ann, options);
        // One place is the first byte of the content, the other the last byte of the message,
        // which lies in the signature value.
        std::vector<std::size_t> places{good.text().find(kContent), good.getSize() - 1};
        // Only a message with signed attributes has these two places to check. With -noattr the
        // signature covers the content alone, so there is no signing time and a changed type would
        // go unnoticed.
        if (options.size() == 1) {
            // The last UTCTime is taken because the certificate has earlier ones for its validity.
            // Two bytes of tag and length come first, so offset 13 is the last digit of the
            // seconds. Flipping its lowest bit gives another digit, such as 8 for 9, and the time
            // stays well formed.
            places.push_back(good.text().rfind("\x17\x0D") + 13);                           // the signing time
            // The first match is the type of the enclosed content. Changing its byte 07 to 06
            // makes it differ from the type in the signed attributes.
            places.push_back(good.text().find("\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01") + 7); // the content's type
        }
        for (const std::size_t place : places) {
            DataBuffer changed = good;
            changed.span()[place] ^= 1;
            // The buffer is filled beforehand to show that a failed call resets it.
            m_content = std::make_unique<DataBuffer>();
            EXPECT_FALSE(m_crypt.verifySignature(&changed, &m_content, &m_certificate, m_log)) << place;
            EXPECT_FALSE(m_content);
            EXPECT_EQ(nameOf(m_certificate), "Ann");
            EXPECT_THAT(m_log.take(), ElementsAre("error: verifySignature.2: The signature does not match"));
        }
    }

    // The data that is given counts, even when the signature brings its own.
    const auto signers = CertificateStore::createMemoryStore(m_log);
    for (const Command& options : {Command{}, Command{"-nodetach"}}) {
        // The changed data differs from the signed data in its first letter only, and it must be
        // the data that is checked even where the message encloses the right content.
        EXPECT_FALSE(verifyDetached(signedByPeer(m_ann, options), asBytes("c" + kContent.substr(1)), signers.get()));
        EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to verify signature;", "dwErrorCode=80090006",
                                              "error: verifyDetachedSignature.2: The signature does not match"));
        EXPECT_EQ(nameOf(m_certificate), "Ann");
    }
    // A signer whose signature fails is still named, but is not added to the store.
    EXPECT_EQ(signers->getNumCertificates(), 0);
}

TEST_F(Messages, LooksForAMissingSignerInTheUsersStores) {
    const MadeCertificate bob = m_maker.make({"/CN=Bob"});
    // -nocerts leaves the signer's certificate out, so it has to be found elsewhere. This message
    // names the signer by issuer and serial number, the next one by key identifier because of
    // -keyid, and both ways of looking it up are needed.
    const DataBuffer detached = signedByPeer(bob, {"-nocerts"});
    const DataBuffer attached = signedByPeer(bob, {"-nocerts", "-nodetach", "-keyid"});
    EXPECT_FALSE(verifyDetached(detached));
    EXPECT_THAT(m_log.take(), IsSupersetOf({"dwErrorCode=80092004",
                                            "error: verifyDetachedSignature.3: The certificate was not found"}));
    EXPECT_FALSE(m_crypt.verifySignature(&attached, nullptr, nullptr, m_log));

    // The same signatures that failed above succeed once Bob's certificate is in the address book
    // of the current user.
    const auto book =
        CertificateStore::openOrCreateCurrentUserRegistry("software/microsoft/systemcertificates/addressbook", m_log);
    ASSERT_TRUE(book->addCertificateFile(bob.path.c_str(), m_log));
    EXPECT_TRUE(verifyDetached(detached));
    EXPECT_EQ(nameOf(m_certificate), "Bob");
    EXPECT_TRUE(m_crypt.verifySignature(&attached, nullptr, nullptr, m_log));

    StringBuffer where("old");
    // The name is matched without regard to case. The old text in the buffer is replaced by the
    // place of the find, spelt in its usual form and not as the store was opened above.
    EXPECT_EQ(nameOf(ZN_Crypt::findCertificate("bob", where, m_log)), "Bob");
    EXPECT_EQ(where.view(), "(registry) HKEY_CURRENT_USER/Software/Microsoft/SystemCertificates/AddressBook");
}

TEST_F(Messages, CollectsEverySignerAndHandsOutTheLast) {
    const MadeCertificate bob = m_maker.make({"/CN=Bob"});
    const auto signers = CertificateStore::createMemoryStore(m_log);
    ASSERT_TRUE(
        verifyDetached(signedByPeer(m_ann, {"-signer", bob.path, "-inkey", bob.keyPath}), kData, signers.get()));
    EXPECT_EQ(signers->getNumCertificates(), 2);
    // With several signers the single certificate handed out is that of the last one, at index 1
    // of 2.
    EXPECT_EQ(nameOf(m_certificate), nameOf(signers->getCertificateAt(1)));

    // This is a signed message that carries a certificate but no signature at all. It must not
    // pass just because nothing in it failed.
    const DataBuffer noSigner(
        asBytes(test::outputOf({"openssl", "crl2pkcs7", "-nocrl", "-certfile", bob.path, "-outform", "DER"})));
    EXPECT_FALSE(verifyDetached(noSigner));
    EXPECT_FALSE(decrypt(noSigner.text()));
}

TEST_F(Messages, CarriesTheChainOnRequest) {
    const MadeCertificate middle = m_maker.makeAuthority("/CN=Middle", &m_maker.trustedRoot());
    // The intermediate certificate is known to the user's stores but not to openssl, which can
    // therefore build the chain only if the message brings it along.
    m_maker.install(middle, Store::Ca);
    const Certificate leaf = m_maker.makeOwn({"/CN=Leaf", &middle}).load();
    const Command verify{"openssl", "cms", "-verify", "-binary", "-inform", "DER"};
    for (const bool include : {false, true}) {
        m_crypt.setIncludeChain(include);
        const auto message = m_crypt.createAttachedSignature(&leaf, kData, m_log);
        ASSERT_TRUE(message);
        // The exit status is compared because the first round, without the chain, is expected to
        // fail.
        EXPECT_EQ(test::run(verify, message->text()).status == 0, include);
        ASSERT_TRUE(m_crypt.createDetachedSignature(&leaf, kData, m_log));
        // Two certificates are the leaf and the intermediate one; the root is left out of the
        // message.
        EXPECT_THAT(m_log.take(), Contains(include ? "numberOfCerts=2" : "numberOfCerts=1"));
    }
}

TEST_F(Messages, SignsForAnAddressWithTheBestCertificateThatHasAKey) {
    const auto signerFor = [&](const char* address) {
        const auto signature = m_crypt.createDetachedSignature(address, kData, m_log);
        // Where no signature is made, the verification is skipped and does not empty the log, so
        // the error can still be read below.
        return signature && verifyDetached(*signature) ? nameOf(m_certificate) : "none";
    };
    EXPECT_EQ(signerFor("x@a.test"), "none");
    EXPECT_THAT(m_log.take(), ElementsAre("error: No certificates for signing could be located"));

    const std::string address = "subjectAltName=email:x@a.test";
    // This certificate fits the purpose best but has no key, so it must be passed over even though
    // it is the only one for mail so far.
    m_maker.install(m_maker.make({"/CN=Keyless", nullptr, {address, "extendedKeyUsage=emailProtection"}}), Store::My,
                    Hive::LocalMachine);
    m_maker.makeOwn({"/CN=Server", nullptr, {address, "extendedKeyUsage=serverAuth"}});
    // A certificate meant for servers is still used when it is the only one for the address that
    // has a key.
    EXPECT_EQ(signerFor("x@a.test"), "Server");
    m_maker.makeOwn({"/CN=Mail", nullptr, {address, "extendedKeyUsage=emailProtection"}, 1});
    const test::FakeClock clock(inTwoDays());
    // The certificate for mail now wins over the older one for servers, even with the clock moved
    // on by two days. The address is compared without regard to case.
    EXPECT_EQ(signerFor("X@A.TEST"), "Mail");
}

TEST_F(Messages, SaysWhyItCannotSign) {
    const Certificate keyless = m_maker.make({"/CN=Keyless"}).load();
    EXPECT_FALSE(m_crypt.createDetachedSignature(&keyless, kData, m_log));
    EXPECT_THAT(m_log.take(),
                IsSupersetOf({"error: createDetachedSignature.1: The certificate's private key was not found",
                              "error_code=0x8009200b"}));
    const Certificate empty;
    EXPECT_FALSE(m_crypt.createAttachedSignature(&empty, kData, m_log));
    EXPECT_THAT(m_log.take(), Contains("error: NULL Zandrel cert handle!"));

    // MD2 is known by name but cannot be used, which is an error. It does not fall back to SHA-1
    // as an unknown name does.
    prefer("MD2", "AES");
    EXPECT_FALSE(m_crypt.createAttachedSignature(&m_own, kData, m_log));
    EXPECT_THAT(m_log.take(), Contains("error: createAttachedSignature.2: The algorithm is not available"));

    // An algorithm set directly that is no plain digest is logged under its own name, while the
    // message is signed with the object identifier of SHA-1.
    m_crypt.setHashAlg(std::make_unique<CryptoAlg>(0x8009, 0, "HMAC"));
    EXPECT_TRUE(m_crypt.createAttachedSignature(&m_own, kData, m_log));
    EXPECT_THAT(m_log.take(), IsSupersetOf({"alg_name=HMAC", "hashOid=1.3.14.3.2.26"}));
}

TEST_F(Messages, ExchangesEnvelopesWithOpenSsl) {
    // The last column is text that openssl prints for the message. For RC2 the name does not tell
    // the key length, so the version number of the parameters is matched: CMS writes 128 bits as
    // 3A, 64 as 78 and 40 as A0, all hexadecimal. An unknown name leads to RC2.
    const struct {
        const char* name;
        std::uint32_t bits;
        const char* option;
        const char* shown;
    } ciphers[] = {
        {"AES", 256, "-aes256", "aes-256-cbc"}, {"AES", 192, "-aes192", "aes-192-cbc"},
        {"AES", 128, "-aes128", "aes-128-cbc"}, {"3DES", 168, "-des3", "des-ede3-cbc"},
        {"DES", 56, "-des", "des-cbc"},         {"RC4", 128, "-rc4", "rc4"},
        {"RC2", 128, "-rc2-128", ":3A\n"},      {"RC2", 64, "-rc2-64", ":78\n"},
        {"RC2", 40, "-rc2-40", ":A0\n"},        {"unknown", 128, "-rc2", "rc2-cbc"},
    };
    for (const auto& cipher : ciphers) {
        SCOPED_TRACE(cipher.option);
        m_crypt.setEncryptionAlg(std::make_unique<CryptoAlg>(0x6600, cipher.bits, cipher.name));
        ASSERT_TRUE(m_crypt.encryptData(kData, m_out, &m_own, m_log));
        EXPECT_THAT(printed(m_out), HasSubstr(cipher.shown));
        EXPECT_EQ(cms({"-decrypt", "-recip", m_ann.path, "-inkey", m_ann.keyPath}, m_out.text()), kContent);

        // Now the other way round: openssl encrypts and the private key is found through the
        // user's stores.
        EXPECT_TRUE(decrypt(cms({"-encrypt", cipher.option, m_ann.path}, kContent)));
        EXPECT_EQ(m_out.text(), kContent);
        EXPECT_EQ(nameOf(m_certificate), "Ann");
    }
}

TEST_F(Messages, EncryptsWithAes256UnlessToldOtherwise) {
    // A curve key cannot encrypt a content key directly as RSA does, so this pair also covers key
    // agreement, in both directions.
    const MadeCertificate curve = m_maker.makeOwn({.subject = "/CN=Curve", .key = "ec"});
    const Certificate recipient = curve.load();
    ASSERT_TRUE(m_crypt.encryptData(kData, m_out, &recipient, m_log));
    EXPECT_THAT(printed(m_out), HasSubstr("aes-256-cbc"));
    EXPECT_EQ(cms({"-decrypt", "-recip", curve.path, "-inkey", curve.keyPath}, m_out.text()), kContent);
    EXPECT_TRUE(decrypt(cms({"-encrypt", "-aes128", curve.path}, kContent)));

    prefer("", "3des");
    EXPECT_THAT(m_log.take(), Contains("using_algorithm=3DES"));
    // An unknown cipher name in the settings is replaced by AES, and the log shows both the wish
    // and the choice.
    prefer("", "IDEA");
    EXPECT_THAT(m_log.take(), IsSupersetOf({"requested_algorithm=IDEA", "using_algorithm=AES"}));

    CryptoSettings settings;
    settings.providerName.setString("Nobody's provider");
    m_crypt.setPreferences(settings, m_log);
    EXPECT_THAT(m_log.take(), IsSupersetOf({"error: The provider does not exist", "error: No CSP created."}));
    // A provider that does not exist leaves the object usable, with the strong provider in its
    // place.
    EXPECT_EQ(m_crypt.getProvider("", m_log)->name(), platform::CryptoProvider::kStrong);
}

TEST_F(Messages, DecryptsOnlyForTheStoresThatItMaySearch) {
    const MadeCertificate bob = m_maker.make({"/CN=Bob"});
    const std::string forBob = cms({"-encrypt", "-aes128", bob.path}, kContent);
    const std::string forBoth = cms({"-encrypt", "-aes128", bob.path, m_ann.path}, kContent);
    ExtPtrArray<CertificateStore> stores;
    // A null entry in the list has to be skipped, not followed.
    stores.appendPtr(nullptr);
    stores.appendPtr(CertificateStore::openFileStore(bob.path.c_str(), true, m_log));

    EXPECT_FALSE(decrypt(forBob));
    EXPECT_THAT(m_log.take(), ElementsAre("error: decodeMessage.1: No certificate of a recipient was found"));
    // The file supplies Bob's certificate but no key, so the search gets one step further and the
    // error changes from a missing recipient to a missing key.
    EXPECT_FALSE(decrypt(forBob, &stores));
    EXPECT_THAT(m_log.take(), ElementsAre("error: decodeMessage.2: The certificate's private key was not found"));
    EXPECT_EQ(m_out.text(), "untouched");

    m_maker.installKey(bob);
    // Both recipients can be served now. The user's own stores win over the given ones, although
    // the message lists Bob first.
    EXPECT_TRUE(decrypt(forBoth, &stores));
    EXPECT_EQ(nameOf(m_certificate), "Ann");
    m_crypt.setOnlyGivenStores();
    EXPECT_TRUE(decrypt(forBoth, &stores));
    EXPECT_EQ(nameOf(m_certificate), "Bob");
    // The restriction applies only where stores are given. Without them the user's stores are
    // searched as before.
    EXPECT_TRUE(decrypt(forBoth));
    EXPECT_EQ(nameOf(m_certificate), "Ann");
}

TEST_F(Messages, DecodesWhatIsNotEncrypted) {
    for (const char* operation : {"-data_create", "-digest_create"}) {
        EXPECT_TRUE(decrypt(cms({operation}, kContent))) << operation;
        EXPECT_EQ(m_out.text(), kContent);
    }
    const DataBuffer attached = signedByPeer(m_ann, {"-nodetach"});
    EXPECT_TRUE(decrypt(attached.text()));
    // Content that is merely signed is returned without a complaint in the log, and the signer is
    // handed out in place of a recipient.
    EXPECT_THAT(m_log.take(), IsEmpty());
    EXPECT_EQ(m_out.text(), kContent);
    EXPECT_EQ(nameOf(m_certificate), "Ann");

    const DataBuffer bare = signedByPeer(m_ann, {"-nodetach", "-nocerts"});
    EXPECT_FALSE(decrypt(bare.text()));
    // A signer set beforehand stands in for the certificate that the message does not carry.
    m_crypt.setSignerCert(m_own.clone());
    EXPECT_TRUE(decrypt(bare.text()));
    // It also takes precedence over one that the message does carry: Ann's valid signature is now
    // checked against Bob's key and fails.
    m_crypt.setSignerCert(m_maker.make({"/CN=Bob"}).load().clone());
    EXPECT_FALSE(decrypt(attached.text()));
}

TEST_F(Messages, RefusesBadArgumentsAndClearsWhatItWouldHandOut) {
    const DataBuffer junk(asBytes("junk"));
    const DataBuffer detached = signedByPeer(m_ann);
    const std::function<bool()> calls[] = {
        [&] { return m_crypt.verifySignature(nullptr, nullptr, &m_certificate, m_log); },
        [&] { return m_crypt.verifySignature(&junk, nullptr, &m_certificate, m_log); },
        [&] { return m_crypt.verifySignature(&detached, nullptr, &m_certificate, m_log); },
        [&] { return m_crypt.verifyDetachedSignature(nullptr, kData, nullptr, &m_certificate, m_log); },
        [&] { return verifyDetached(detached, {}); },
        [&] { return verifyDetached(junk); },
        [&] { return decrypt(""); },
        [&] { return m_crypt.decryptMessage(junk.view(), m_out, nullptr, &m_certificate, m_log); },
        [&] { return m_crypt.decodeMessage(junk.view(), m_out, nullptr, &m_certificate, m_log); },
    };
    for (const auto& call : calls) {
        // A certificate from an earlier call is put in place, so a refusal passes only if it also
        // clears this one.
        m_certificate = m_own.clone();
        // The call has to come first in the condition, because the certificate is looked at after
        // it. The difference of the addresses gives the index of the failing call.
        EXPECT_FALSE(call() || m_certificate) << &call - calls;
    }

    const Certificate empty;
    EXPECT_FALSE(m_crypt.encryptData(kData, m_out, nullptr, m_log));
    EXPECT_FALSE(m_crypt.encryptData(kData, m_out, &empty, m_log));
    EXPECT_FALSE(m_crypt.encryptData({}, m_out, &m_own, m_log));
    // The text was set by the empty decryption in the list above, and none of the refused calls
    // after it has touched the output.
    EXPECT_EQ(m_out.text(), "untouched");
}

TEST(UserStores, AreFewerForTheAccountsOfWebServers) {
    // The entries are written one after another with no separator, each as two numbers and a path
    // that may be empty.
    const auto listOf = [](const char* user) {
        ExtPtrArray<CertStoreSpec> specs;
        ZN_Crypt::getStoreSpecsOf(user, specs);
        StringBuffer text;
        for (const auto& spec : specs)
            spec->toPlainText(text);
        return text.detachBuffer();
    };
    // IUSR_ begins the name of the account under which IIS serves anonymous visitors. It gets two
    // entries where others get four, and the comparison heeds case, so the same name in small
    // letters counts as an ordinary user.
    EXPECT_EQ(listOf("IUSR_HOST"), "2,2,1,1,");
    EXPECT_EQ(listOf("iusr_host"),
              "2,2,4,2,Software/Zandrel/SystemCertificates4,1,Software/Microsoft/SystemCertificates/AddressBook1,1,");
}

} // namespace
} // namespace Zandrel
