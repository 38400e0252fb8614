/*
 * Checks certificate stores, the chains built from them and the text form of store specs, using
 * certificates that are made afresh for each test. The fixture holds A and B both as PEM files and
 * loaded, so that saved stores can be compared byte for byte with the files. The stores of the
 * user and the machine are directories below the test's own directory, and some tests write files
 * there directly to set up a state. Messages gather in one log, and taking them empties it, so a
 * test that expects an exact list must first take what earlier steps logged.
 */
#include "crypto/cert/CertificateStore.h"

#include "CertificateFixture.h"
#include "crypto/cert/CertChain.h"
#include "platform/FileOperations.h"
#include "support/FakeClock.h"

namespace Zandrel {
namespace {

using test::MadeCertificate;
using test::outputOf;
using test::readFile;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class Stores : public test::CertificateFixture {
protected:
    // Lists the names in the store's own order, which several tests rely on to see where an added
    // certificate ends up.
    static std::vector<std::string> namesIn(const std::unique_ptr<CertificateStore>& store) {
        std::vector<std::string> names;
        for (int index = 0; index < store->getNumCertificates(); ++index)
            names.push_back(nameOf(store->getCertificateAt(index)));
        return names;
    }

    static std::vector<std::string> namesIn(const CertChain& chain) {
        std::vector<std::string> names;
        for (int index = 0; index < chain.getCount(); ++index)
            names.push_back(nameOf(chain.getCertificate(index)));
        return names;
    }

    MadeCertificate m_madeA = m_maker.make({.subject = "/CN=A", .key = "ec"});
    MadeCertificate m_madeB = m_maker.make({.subject = "/CN=B", .key = "ec"});
    // Loaded from the files made above, so these members must stay below them.
    Certificate m_a = m_madeA.load();
    Certificate m_b = m_madeB.load();
};

TEST_F(Stores, EveryKindKeepsItsChangesAndOpensAgainFromItsSpec) {
    const std::string file = m_files / "store.pem";
    // One row for each way of opening a store for writing, with the description it must give. The
    // name "../Up" has to appear unchanged and still lead back to the same store.
    const std::pair<std::unique_ptr<CertificateStore>, std::string> kinds[] = {
        {CertificateStore::openCurrentUserMy(false, m_log),
         "(registry) HKEY_CURRENT_USER/[Current User Certificate Store]"},
        {CertificateStore::openLocalMachineMy(false, m_log),
         "(registry) HKEY_LOCAL_MACHINE/[Local Machine Certificate Store]"},
        {CertificateStore::openOrCreateCurrentUserRegistry("../Up", m_log), "(registry) HKEY_CURRENT_USER/../Up"},
        {CertificateStore::openZandrelStore(false, m_log),
         "(registry) HKEY_LOCAL_MACHINE/Software/Zandrel/SystemCertificates"},
        {CertificateStore::createFileStore(file.c_str(), m_log), "(file) " + file},
    };
    for (const auto& [store, description] : kinds) {
        SCOPED_TRACE(description);
        ASSERT_TRUE(store);
        EXPECT_EQ(textOf(*store, &CertificateStore::describe), description);
        EXPECT_TRUE(store->addCertificate(&m_a, m_log) && store->addCertificateFile(m_madeB.path.c_str(), m_log));
        // B is already there from its file. Adding it again counts as success but stores nothing,
        // which the message confirms.
        EXPECT_TRUE(store->addCertificate(&m_b, m_log));
        EXPECT_THAT(m_log.take(), Contains("info: Certificate already exists in store, no need to add."));
        EXPECT_TRUE(store->removeCertificate(&m_a, m_log));

        CertStoreSpec spec;
        // Only the spec's text passes from one store to the other, while the first is still open.
        // Changes must therefore be saved at once, not when the store is closed.
        spec.fromText(textOf(*store, &CertificateStore::getSpecText).c_str());
        const auto readOnly = spec.openStore(true, m_log);
        ASSERT_TRUE(readOnly);
        // Both calls have to fail: the second runs only because the first returned false.
        EXPECT_FALSE(readOnly->addCertificate(&m_a, m_log) || readOnly->removeCertificate(&m_b, m_log));
        EXPECT_THAT(m_log.take(), Contains("error: (addCertificate) Permission denied"));
        EXPECT_THAT(namesIn(readOnly), ElementsAre("B"));
    }
    // With A removed again, the saved file equals the PEM file of B, with nothing left around it.
    EXPECT_EQ(readFile(file), readFile(m_madeB.path));
    // Only the owner may enter the directory that the store created.
    EXPECT_EQ(test::permissionsOf(m_files / "user/certificates/my"), 0700U);
}

TEST_F(Stores, RemovesOnlyItsOwnEntry) {
    // A now lies in two files, once together with B and once alone as DER, but the store must list
    // it once.
    m_files.write("user/certificates/my/both.crt", readFile(m_madeA.path) + readFile(m_madeB.path));
    m_files.write("user/certificates/my/again.der", derOf(m_madeA));
    const auto own = CertificateStore::openCurrentUserMy(false, m_log);
    EXPECT_THAT(namesIn(own), ElementsAre("A", "B"));
    const auto found = own->findByText("A", false);

    const auto other = CertificateStore::createMemoryStore(m_log);
    // The certificate came from another store, so this one has nothing to remove and says so.
    // Adding and removing it here must leave the files of its origin untouched.
    EXPECT_FALSE(other->removeCertificate(found.get(), m_log));
    EXPECT_TRUE(other->addCertificate(found.get(), m_log) && other->removeCertificate(found.get(), m_log));
    EXPECT_THAT(namesIn(CertificateStore::openCurrentUserMy(true, m_log)), ElementsAre("A", "B"));

    EXPECT_TRUE(own->removeCertificate(found.get(), m_log));
    // Both copies of A have to go, or it would turn up again on the next opening. The file that
    // held only A is deleted; the shared one is rewritten with B.
    EXPECT_THAT(test::namesIn(m_files / "user/certificates/my"), ElementsAre("both.crt"));
    EXPECT_EQ(readFile(m_files / "user/certificates/my/both.crt"), readFile(m_madeB.path));

    const Certificate trusted = m_maker.trustedRoot().load();
    const auto roots = CertificateStore::openLocalMachineRoot(false, m_log);
    EXPECT_TRUE(roots->findBySignerId(trusted.getCertInfo()->id));
    // The root is found in this store but cannot be removed through it, although the store was
    // opened with the same false as the one above.
    EXPECT_FALSE(roots->removeCertificate(&trusted, m_log));
}

TEST_F(Stores, ACopyOfIssuerAndSerialNumberDisplacesNothing) {
    const auto store = CertificateStore::createMemoryStore(m_log);
    // Two certificates with equal subject and serial number but separate keys. Both are kept, so
    // these two fields do not identify a certificate.
    const test::CertificateOrder order{.subject = "/CN=Twin", .options = {"-set_serial", "7"}, .key = "ec"};
    for (const MadeCertificate& made : {m_maker.make(order), m_maker.make(order)})
        EXPECT_TRUE(store->addCertificateFile(made.path.c_str(), m_log));
    EXPECT_EQ(store->getNumCertificates(), 2);

    // The same key too, and a start of validity in another decade.
    std::string der = derOf(m_madeA);
    // The pattern is the end of the validity's DER header followed by the header of its first
    // UTCTime. Three bytes on stands the first digit of the year, so adding one moves the start by
    // ten years and leaves all lengths intact.
    ++der[der.find("\x1E\x17\x0D") + 3];
    const Certificate newer(Certificate::Context::fromDer(asBytes(der)));
    for (const Certificate* certificate : {&std::as_const(m_a), &newer, &std::as_const(m_a)})
        EXPECT_TRUE(store->addCertificate(certificate, m_log));
    // Two twins and one of the two forms of A: the later one took the place of the earlier, and
    // adding the earlier again changed nothing although it returned true.
    EXPECT_EQ(store->getNumCertificates(), 3);
    EXPECT_EQ(store->findBySubject("CN=A", true)->getContext(), newer.getContext());
}

TEST_F(Stores, AFileStoreLosesNothingThatItsFileHeld) {
    const std::string key = readFile(m_madeA.keyPath);
    const std::string path = m_files.write("with-key.pem", key + readFile(m_madeA.path));
    // Creating a store refuses a path that already exists; only opening accepts it.
    EXPECT_FALSE(CertificateStore::createFileStore(path.c_str(), m_log));
    const auto store = CertificateStore::openFileStore(path.c_str(), false, m_log);
    ASSERT_TRUE(store->addCertificate(&m_b, m_log));
    // Saving puts the certificates first and moves the key, which stood at the front, to the end
    // unchanged.
    EXPECT_EQ(readFile(path), readFile(m_madeA.path) + readFile(m_madeB.path) + key);

    const auto duplicate = store->duplicate(m_log);
    // A duplicate has no file behind it, so its change cannot be saved and is reported as failed.
    // The store it came from still lists both.
    EXPECT_FALSE(duplicate->removeCertificate(&m_a, m_log));
    EXPECT_THAT(m_log.take(), Contains("error: (savingCertStore) Bad file descriptor"));
    EXPECT_THAT(namesIn(store), ElementsAre("A", "B"));

    // A file without certificates, and one whose key breaks off after 100 characters. Neither may
    // open for writing, as saving would rewrite the file.
    for (const std::string& content : {std::string("a letter"), readFile(m_madeA.path) + key.substr(0, 100)})
        EXPECT_FALSE(CertificateStore::openFileStore(m_files.write("other", content).c_str(), false, m_log));
    EXPECT_FALSE(store->addCertificateFile(m_madeA.keyPath.c_str(), m_log));
}

TEST_F(Stores, ReadTheCertificatesOfEveryLabelThatOpensslReads) {
    for (const std::string& text : otherLabelsOf(m_madeA)) {
        SCOPED_TRACE(text);
        const std::string file = m_files.write("labelled.pem", text);
        // Makes sure that openssl itself reads this form as the same certificate, before the
        // stores are held to it.
        ASSERT_EQ(fingerprintOf(file), fingerprintOf(m_madeA.path));
        // The same name is used in both rounds, so the second text replaces the first and the
        // store keeps exactly one certificate.
        m_files.write("user/certificates/my/labelled.pem", text);
        const std::unique_ptr<CertificateStore> stores[] = {
            CertificateStore::openCurrentUserMy(true, m_log),
            CertificateStore::openFileStore(file.c_str(), true, m_log),
            CertificateStore::createMemoryStore(m_log),
        };
        ASSERT_TRUE(stores[2]->addCertificateFile(file.c_str(), m_log));
        for (const auto& store : stores) {
            ASSERT_TRUE(store);
            ASSERT_EQ(store->getNumCertificates(), 1);
            EXPECT_EQ(fingerprintOf(*store->getCertificateAt(0)), fingerprintOf(m_madeA.path));
        }
    }
    EXPECT_THAT(m_log.take(), IsEmpty());
}

// Trust settings are not read, so a certificate that they reject for a purpose would be trusted for it.
TEST_F(Stores, PassOverACertificateWhoseTrustSettingsRejectAPurpose) {
    const std::string rejecting =
        outputOf({"openssl", "x509", "-in", m_madeA.path, "-trustout", "-addreject", "clientAuth"});
    const std::string file = m_files.write("rejecting.pem", rejecting);
    m_files.write("user/certificates/my/rejecting.pem", rejecting);
    // A system store skips the certificate, and a memory store refuses the file, since nothing
    // usable is in it.
    EXPECT_EQ(CertificateStore::openCurrentUserMy(true, m_log)->getNumCertificates(), 0);
    EXPECT_FALSE(CertificateStore::createMemoryStore(m_log)->addCertificateFile(file.c_str(), m_log));

    const auto store = CertificateStore::openFileStore(file.c_str(), false, m_log);
    ASSERT_TRUE(store);
    // The file store opens and shows no certificate, but it must remember the block: on saving, it
    // follows B byte for byte, as a key would.
    EXPECT_EQ(store->getNumCertificates(), 0);
    ASSERT_TRUE(store->addCertificate(&m_b, m_log));
    EXPECT_EQ(readFile(file), readFile(m_madeB.path) + rejecting);
}

TEST_F(Stores, AFileStoreKeepsTheTrustSettingsOfItsCertificates) {
    const std::string trusted = outputOf({"openssl", "x509", "-in", m_madeA.path, "-trustout", "-addtrust",
                                          "emailProtection", "-setalias", "mail only"});
    const std::string file = m_files.write("trusted.pem", trusted);
    const auto store = CertificateStore::openFileStore(file.c_str(), false, m_log);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->addCertificate(&m_b, m_log));
    // Saving for the sake of B must not reduce the block of A to a plain certificate.
    EXPECT_EQ(readFile(file), trusted + readFile(m_madeB.path));
    // Once A is removed, its settings are gone too. m_a was loaded from the plain file, so adding
    // it writes a plain block, now behind B.
    ASSERT_TRUE(store->removeCertificate(&m_a, m_log));
    ASSERT_TRUE(store->addCertificate(&m_a, m_log));
    EXPECT_EQ(readFile(file), readFile(m_madeB.path) + readFile(m_madeA.path));
}

TEST_F(Stores, OnlyAMissingSystemStoreOpens) {
    // A system store whose directory does not exist opens as an empty one. The other kinds give
    // null when missing, and the two registry kinds do so without a message.
    EXPECT_THAT(namesIn(CertificateStore::openCurrentUserCa(true, m_log)), IsEmpty());
    EXPECT_FALSE(CertificateStore::openZandrelStore(true, m_log) ||
                 CertificateStore::openCurrentUserRegistry("Nowhere", false, m_log));
    EXPECT_THAT(m_log.take(), IsEmpty());
    EXPECT_FALSE(CertificateStore::openFileStore((m_files / "missing").c_str(), true, m_log));

    // A file where the directory should be is an error, not a missing store, so it must not pass
    // for an empty one.
    m_files.write("user/certificates/ca", "no directory");
    m_log.take();
    EXPECT_FALSE(CertificateStore::openCurrentUserCa(true, m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Not a directory"));
}

TEST_F(Stores, FindsByEachCriterion) {
    // Valid for one day only, so the clock below makes it expire. It is also the only one here
    // that A issued.
    const MadeCertificate old = m_maker.makeOwn(
        {"/CN=Acme", &m_madeA, {"subjectAltName=email:old@a.test"}, 1, {"-set_serial", "0xAB01"}, "ec"});
    m_maker.install(m_maker.make({.subject = "/L=Acme/C=NO", .key = "ec"}));
    m_maker.install(m_maker.make({.subject = "/O=Acme/emailAddress=e@a.test", .key = "ec"}));
    m_maker.makeOwn({.subject = "/CN=Acme, Ltd", .key = "ec"});
    const auto store = CertificateStore::openCurrentUserMy(true, m_log);
    // Still under the real time, where the first match is valid. The table below asks the same
    // question after it has expired and gets another certificate.
    EXPECT_EQ(nameOf(store->findCertificate("acme")), "Acme");

    const test::FakeClock clock(inTwoDays());
    // The calls run while the table is built, under the changed clock. In findByText, true lets
    // expired certificates match and false passes them over. Text matches in part and in either
    // case, whereas findBySubject is exact. Quotes in a name mark a comma that belongs to it,
    // unlike the one that joins parts in "Acme, NO". Four certificates have the indexes 0 to 3, so
    // index 4 yields null.
    const std::pair<std::unique_ptr<Certificate>, const char*> cases[] = {
        {store->findByText("CME", true), "Acme"},
        {store->findByText("CME", false), "Acme, NO"},
        {store->findByText("old@", true), "Acme"},
        {store->findBySubject("CN=Acme", true), "Acme"},
        {store->findBySubject("CN=acme", true), "none"},
        {store->findForSigning("acme", true), "Acme, e@a.test"},
        {store->findForDecrypt("acme", false), "\"Acme, Ltd\""},
        {store->findByIssuer("a"), "Acme"},
        {store->findBySerial("aB01"), "Acme"},
        {store->findByEmail("OLD@a.test"), "Acme"},
        {store->findByEmail(""), "none"},
        {store->findCertificate("acme"), "Acme, e@a.test"},
        {store->findCertificate("acme, ltd"), "\"Acme, Ltd\""},
        {store->findCertificate("E@a.test"), "Acme, e@a.test"},
        {store->findCertificate("no"), "Acme, NO"},
        {store->findCertificate(""), "none"},
        {store->getCertificateAt(4), "none"},
        {old.load().findIssuerIn(CertificateStore::openFileStore(m_madeA.path.c_str(), true, m_log).get()), "A"},
    };
    // The pointer difference is the index of the row, which tells failures apart.
    for (const auto& row : cases)
        EXPECT_EQ(nameOf(row.first), row.second) << &row - cases;

    m_log.take();
    store->logCertificates(m_log);
    EXPECT_THAT(m_log.take(), ElementsAre(testing::StartsWith("certStoreLocation="), "certDN=CN=\"Acme, Ltd\""));
    // The stream lives until the end of this statement, so it is gone before the file is read
    // back.
    store->dumpToFile(platform::openStream(m_files / "dump", "w").get());
    EXPECT_THAT(readFile(m_files / "dump"), testing::StartsWith("Name: Acme\nIssuer: A\nName: Acme, NO\n"));
}

TEST_F(Stores, AChainEndsBelowItsRootUnlessExtrasAreGiven) {
    const MadeCertificate middle = m_maker.makeAuthority("/CN=Middle", &m_maker.trustedRoot());
    const Certificate leaf = m_maker.make({"/CN=Leaf", &middle}).load();
    CertChain chain;
    chain.build(leaf);
    // The issuer of the leaf is in no store yet, so the chain cannot go further.
    EXPECT_THAT(namesIn(chain), ElementsAre("Leaf"));

    ExtPtrArray<Certificate> extra;
    extra.emplace(middle.load());
    // With the extra certificate the chain reaches the root and includes it. Below, the same
    // middle certificate comes from a store, and the chain stops short of the root.
    chain.buildWithCerts(leaf, extra);
    EXPECT_THAT(namesIn(chain), ElementsAre("Leaf", "Middle", "Velmora test authority"));

    m_maker.install(middle, Store::Ca, Hive::LocalMachine);
    chain.build(leaf);
    EXPECT_THAT(namesIn(chain), ElementsAre("Leaf", "Middle"));
    // Building starts afresh: the two entries of the previous chain do not remain.
    chain.build(m_a);
    EXPECT_THAT(namesIn(chain), ElementsAre("A"));
}

TEST_F(Stores, AChainStopsInACircleAndGivesUpOnABrokenStore) {
    // A signed by B and B signed by A: following issuers from either one would never end.
    const MadeCertificate aByB = m_maker.makeAuthority("/CN=A", &m_madeB);
    const MadeCertificate bByA = m_maker.makeAuthority("/CN=B", &m_madeA);
    m_maker.install(aByB, Store::Ca);
    // A plain file in place of a store's directory, so that opening this store fails during the
    // first build.
    const std::string broken = m_files.write("machine/certificates/authroot", "no directory");
    CertChain chain;
    chain.build(aByB.load());
    ASSERT_TRUE(platform::removeFile(broken));
    m_maker.install(bByA, Store::AuthRoot, Hive::LocalMachine);
    chain.build(aByB.load());
    // The issuer is now in AuthRoot, but the chain still holds only the certificate it started
    // from.
    EXPECT_EQ(chain.getCount(), 1);

    m_maker.install(bByA, Store::Ca);
    chain.build(aByB.load());
    // With both certificates in Ca the walk goes round the circle until a limit ends it: the first
    // certificate and 20 issuers.
    EXPECT_EQ(chain.getCount(), 21);
}

TEST(CertStoreSpec, ReadsAndWritesLists) {
    // Each spec takes three fields, the last in base64. In the second row the 9 is written back as
    // 0 and the 0 after the 4 as 2, while the entry that starts with 7 and the last one, which
    // lacks its third field, are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"1,1,,2,2,", "1,1,,2,2,"},
        {"3,9,QzpcYS5zc3Q=,7,1,,4,0,YS9i,4,1,,1,1", "3,0,QzpcYS5zc3Q=,4,2,YS9i,4,1,"},
        {"0,0,", ""},
    };
    for (const auto& [given, written] : cases) {
        ExtPtrArray<CertStoreSpec> specs;
        CertStoreSpec::listFromText(given, specs);
        // The list is appended, so the text that was there must survive.
        StringBuffer text("kept:");
        CertStoreSpec::listToText(specs, text);
        EXPECT_EQ(text.view(), std::string("kept:") + written);
    }

    CertStoreSpec spec;
    // The order matters: the first text sets the path, and the other two, an unknown kind and an
    // incomplete spec, must leave it as it is.
    for (const char* text : {"3,0,QzpcYS5zc3Q=", "7,1,", "1,1"}) {
        spec.fromText(text);
        EXPECT_STREQ(spec.getText(), "C:\\a.sst");
    }
}

} // namespace
} // namespace Zandrel
