/*
 * Checks signing, encryption and their removal against the openssl program in both directions. The
 * fixture makes a key and a self-signed certificate for Ann; its helpers let openssl produce
 * messages, which `unwrap` then opens with Ann's store at hand. Other tests build the layers with
 * `ZN_Crypt` and let openssl open them. Results are judged by the report, the log lines and the
 * rendered message, so the log has to be emptied with `take` before an exact comparison.
 */
#include "crypto/cert/ZN_Crypt.h"
#include "net/mime/SecurityLayers.h"
#include "support/LineLog.h"
#include "support/MimeTrees.h"
#include "support/Process.h"
#include "support/TempRegistry.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Zandrel::test {
namespace {

using namespace std::string_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

// Bytes that careless handling would alter: a leading line end, a NUL, bare line feeds and a byte
// that isn't valid UTF-8. A signature covers them exactly. The tampering tests look for `pay`.
const std::string kBody = "\r\npay\0 one\n\n\xFF"s;
const std::string kContent = "Content-Type: application/x-data\r\nSubject: inner\r\n\r\n" + kBody;

// The type doubles as the boundary. The line end added after a part belongs to the next delimiter,
// not to the part, so signed content stays byte for byte what was passed in.
std::string multipart(const std::string& type, const std::vector<std::string>& parts) {
    std::string text = "Content-Type: multipart/" + type + "; boundary=" + type + "\r\n\r\n";
    for (const std::string& part : parts)
        text.append("--" + type + "\r\n").append(part).append("\r\n");
    return text + "--" + type + "--\r\n";
}

std::unique_ptr<MimeMessage2> pkcs7Part(const char* type, const DataBuffer& der) {
    auto part = parsedMime("Content-Type: "s + type + "\r\nContent-Transfer-Encoding: base64");
    // The body buffer holds the decoded bytes; base64 is applied when the part is rendered.
    part->bodyBuffer() = der;
    return part;
}

/// Ann has her key in the user's folder, and her certificate, which nobody vouches for, in an extra store.
class Smime : public testing::Test {
protected:
    void SetUp() override {
        // openssl doesn't create directories, so the key's folder has to exist before the key is
        // written there.
        std::filesystem::create_directories(std::filesystem::path(m_keyPath).parent_path());
        outputOf({"openssl", "req", "-x509", "-newkey", "rsa:1024", "-nodes", "-subj", "/CN=Ann", "-keyout", m_keyPath,
                  "-out", m_certificatePath});
        m_stores.appendPtr(CertificateStore::openFileStore(m_certificatePath.c_str(), true, m_log));
        m_ann = m_stores.elementAt(0)->getCertificateAt(0);
        // Drops what opening the store logged, so that a test sees just its own lines.
        m_log.take();
    }

    static std::string cms(Command arguments, const std::string& input) {
        // `-binary` keeps openssl from converting the content's line ends, and `-crlfeol` makes it
        // end its own lines with CR LF.
        arguments.insert(arguments.begin(), {"openssl", "cms", "-binary", "-crlfeol"});
        return outputOf(arguments, input);
    }

    // Without options this gives multipart/signed with a detached signature; `-nodetach` puts the
    // content inside the signature's structure instead.
    std::string sign(const std::string& text, const Command& options = {}) const {
        Command arguments{"-sign", "-signer", m_certificatePath, "-inkey", m_keyPath};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return cms(arguments, text);
    }

    std::string signOpaquely(const std::string& text) const { return sign(text, {"-nodetach"}); }
    std::string encrypt(const std::string& text) const { return cms({"-encrypt", "-aes128", m_certificatePath}, text); }

    // Makes the signature a part of its own, so that a test can place it before the content or
    // combine it with other content.
    std::string signaturePartFor(const std::string& text) const {
        return renderedMime(*pkcs7Part("application/pkcs7-signature", DataBuffer(sign(text, {"-outform", "DER"}))));
    }

    SecurityReport unwrap(MimeMessage2& message) { return message.unwrapSecurity({.extraStores = &m_stores}, m_log); }

    /// Unwrapping has to report a bad signature with `lines` in the log, and change nothing.
    void expectBadSignature(MimeMessage2& message, const std::vector<std::string>& lines) {
        // Rendered before unwrapping, which works on the message in place.
        const std::string before = renderedMime(message);
        const SecurityReport report = unwrap(message);
        // `decOk` stays true, as there was nothing to decrypt. The failed signature still counts
        // in `numSigned`.
        EXPECT_TRUE(report.processed && !report.sigOk && report.decOk);
        EXPECT_EQ(report.numSigned, 1);
        EXPECT_THAT(m_log.take(), IsSupersetOf(lines));
        EXPECT_EQ(renderedMime(message), before);
    }

    // Declared first because the paths below are built from its directory when the fixture is
    // constructed.
    TempRegistry m_registry;
    std::string m_keyPath = m_registry.directory() / "user/private-keys/ann.pem";
    std::string m_certificatePath = m_registry.directory() / "ann.pem";
    ExtPtrArray<CertificateStore> m_stores;
    std::unique_ptr<Certificate> m_ann;
    LineLog m_log;
};

TEST_F(Smime, UnwrapsTheLayersThatOpenSslMakes) {
    // The numbers are the signature and envelope layers: signing, encrypting and signing again
    // gives 2 and 1. The last case has its signature before the content.
    const std::tuple<std::string, int, int> cases[] = {
        {sign(kContent), 1, 0},
        {signOpaquely(kContent), 1, 0},
        {encrypt(kContent), 0, 1},
        {encrypt(signOpaquely(kContent)), 1, 1},
        {sign(encrypt(sign(kContent))), 2, 1},
        {multipart("signed", {signaturePartFor(kContent), kContent}), 1, 0},
    };
    for (const auto& [text, signatures, envelopes] : cases) {
        SCOPED_TRACE(text);
        const auto message = parsedMime(text);
        message->setHeaderField("From", "ann@x");
        message->setHeaderField("Subject", "outer");
        const SecurityReport report = unwrap(*message);
        EXPECT_TRUE(report.processed && report.sigOk && report.decOk);
        EXPECT_EQ(std::pair(report.numSigned, report.numEncrypted), std::pair(signatures, envelopes));
        // Each layer adds its certificate, even though it is Ann's each time.
        EXPECT_EQ(std::pair(report.signerCerts.getSize(), report.decryptCerts.getSize()),
                  std::pair(signatures, envelopes));
        EXPECT_EQ(outlineOf(*message), kBody);
        // The content has no From, so the outer one survives, while its own Subject replaces
        // "outer".
        EXPECT_EQ(fieldOf(*message, "from") + fieldOf(*message, "subject"), "ann@xinner");
        EXPECT_STREQ(message->getContentType(), "application/x-data");
        // The wrapper's transfer encoding and disposition must not be left on the unwrapped
        // content.
        EXPECT_EQ(message->getEncoding() + ""s + message->getDisposition(), "");
    }
}

TEST_F(Smime, VerifiesOpenSslsUsualLineEndsAndStoresTheSigner) {
    const std::string content = multipart("mixed", {"A: 1\r\n\r\none\r\ntwo", "A: 1\r\n\r\nthree"});
    // Goes past `cms`, so openssl works without `-binary` and `-crlfeol` and chooses the line ends
    // itself.
    const auto message =
        parsedMime(outputOf({"openssl", "cms", "-sign", "-signer", m_certificatePath, "-inkey", m_keyPath}, content));
    const auto signers = CertificateStore::createMemoryStore(m_log);
    // No extra stores are needed here: openssl puts the signer's certificate into the signature by
    // default.
    EXPECT_TRUE(message->unwrapSecurity({.signerStore = signers.get()}, m_log).sigOk);
    EXPECT_EQ(outlineOf(*message), "[one\r\ntwo|three]");
    EXPECT_EQ(signers->getNumCertificates(), 1);
    EXPECT_THAT(m_log.take(), IsSupersetOf({"signature_cert_issuer=Ann", "signature_cert_subject=Ann"}));
}

TEST_F(Smime, OpenSslUnwrapsTheLayersThatWeMake) {
    ZN_Crypt crypt;
    const auto detached =
        parsedMime(R"(Content-Type: multipart/signed; protocol="application/pkcs7-signature"; boundary=b)");
    detached->addPart(parsedMime(kContent));
    // Signs the part as the tree renders it, since these are the bytes that openssl will find
    // between the delimiters.
    const std::string content = renderedMime(*detached->getPart(0));
    detached->addPart(
        pkcs7Part("application/pkcs7-signature", *crypt.createDetachedSignature(m_ann.get(), asBytes(content), m_log)));
    const auto opaque = pkcs7Part("application/pkcs7-mime; smime-type=signed-data",
                                  *crypt.createAttachedSignature(m_ann.get(), asBytes(renderedMime(*detached)), m_log));
    DataBuffer envelope;
    ASSERT_TRUE(crypt.encryptData(asBytes(renderedMime(*opaque)), envelope, m_ann.get(), m_log));

    const Command verify{"-verify", "-CAfile", m_certificatePath};
    const std::string text = renderedMime(*pkcs7Part("application/pkcs7-mime", envelope));
    // Read from the inside out: decrypt the envelope, verify the opaque signature, then the
    // detached one. Ann's certificate is self-signed and so serves as its own authority for
    // `-CAfile`.
    EXPECT_EQ(cms(verify, cms(verify, cms({"-decrypt", "-inkey", m_keyPath}, text))), kContent);

    // A signature also outlives being parsed and rendered.
    const std::string untidy = "subject:a;   b=c\r\n" + kContent;
    EXPECT_EQ(cms(verify, renderedMime(*parsedMime(sign(untidy)))), untidy);
}

TEST_F(Smime, VerifiesASignedMessageThatWasBuiltAsItIsWritten) {
    const DataBuffer signature = *ZN_Crypt().createDetachedSignature(m_ann.get(), asBytes(kContent), m_log);
    for (const bool signatureFirst : {false, true}) {
        const auto message = parsedMime(R"(Content-Type: multipart/signed; boundary=b)");
        message->addPart(signatureFirst ? pkcs7Part("application/pkcs7-signature", signature) : parsedMime(kContent));
        message->addPart(signatureFirst ? parsedMime(kContent) : pkcs7Part("application/pkcs7-signature", signature));
        // openssl is asked just for the standard order, content first; the calls below accept
        // both.
        if (!signatureFirst) {
            EXPECT_EQ(cms({"-verify", "-CAfile", m_certificatePath}, renderedMime(*message)), kContent);
        }
        // Comes before `unwrap`, which replaces the signed structure by its content.
        EXPECT_TRUE(message->verifyDetachedSignatures(m_log));
        EXPECT_TRUE(unwrap(*message).sigOk);
        EXPECT_EQ(outlineOf(*message), kBody);
    }
}

TEST_F(Smime, OneChangedByteFailsAndLeavesTheMessageAlone) {
    std::string changed = kContent;
    changed[changed.find("pay")] = 's';
    const std::string signature = signaturePartFor(kContent);
    for (const auto& parts : {std::vector{changed, signature}, {signature, changed}}) {
        const auto message = parsedMime(multipart("signed", parts));
        expectBadSignature(*message, {"error: Failed to verify detached digital signature"});
        // Verification also looks inside multipart/mixed, and one bad signature there fails the
        // whole message.
        EXPECT_FALSE(
            parsedMime(multipart("mixed", {renderedMime(*message), kContent}))->verifyDetachedSignatures(m_log));
        EXPECT_THAT(m_log.take(), Contains("error: Failed to verify detached signature"));
    }

    const auto opaque = parsedMime(signOpaquely(kContent));
    // Signed data isn't encrypted, so the content can be found and changed in the decoded body.
    // The length stays the same, which keeps the structure around it readable.
    opaque->bodyBuffer().span()[opaque->bodyBuffer().text().find("pay")] = 's';
    expectBadSignature(*opaque, {"error: Failed to verify signature (Unwrap Signed Data)"});
    EXPECT_EQ(opaque->verifyOpaqueToNew(m_log), nullptr);
}

TEST_F(Smime, RefusesAMultipartThatIsNotContentAndSignature) {
    const auto three = parsedMime(multipart("signed", {kContent, signaturePartFor(kContent), kContent}));
    expectBadSignature(*three, {"error: unwrap multipart/signed: number of parts is not equal to 2", "num_parts=3"});
    const auto bare = parsedMime(multipart("signed", {kContent, kContent}));
    // Two parts aren't enough, one of them has to be a signature; the log names the content type
    // that was found.
    expectBadSignature(*bare, {"content_type=application/x-data"});
    EXPECT_FALSE(three->verifyDetachedSignatures(m_log));
    EXPECT_FALSE(bare->verifyDetachedSignatures(m_log));
}

TEST_F(Smime, EntersEveryMultipartButMixed) {
    const std::vector parts{encrypt(kContent), signOpaquely(kContent)};
    // Unlike `verifyDetachedSignatures`, unwrapping leaves the parts of a multipart/mixed alone
    // and reports that nothing was processed.
    EXPECT_FALSE(unwrap(*parsedMime(multipart("mixed", parts))).processed);
    const auto message = parsedMime(multipart("alternative", parts));
    EXPECT_TRUE(unwrap(*message).processed);
    EXPECT_EQ(outlineOf(*message), '[' + kBody + '|' + kBody + ']');
}

TEST_F(Smime, AnEnvelopeNeedsItsRecipient) {
    const auto message = parsedMime(encrypt(kContent));
    // Ann's key is in its folder, but without the extra store her certificate isn't found. `sigOk`
    // stays true because no signature was met, and the message remains encrypted.
    const SecurityReport report = message->unwrapSecurity({}, m_log);
    EXPECT_TRUE(report.processed && report.sigOk && !report.decOk && message->isEncrypted());
    EXPECT_THAT(m_log.take(), Contains("error: Failed to decrypt message"));
    EXPECT_EQ(message->decryptToNew(nullptr, m_log), nullptr);
}

TEST_F(Smime, SingleStepsChangeNothing) {
    const auto enveloped = parsedMime(encrypt(kContent));
    EXPECT_EQ(outlineOf(*enveloped->decryptToNew(&m_stores, m_log)), kBody);
    // Also empties the log, so that the exact comparison below sees just the lines of the refused
    // verification.
    EXPECT_THAT(m_log.take(), Contains("decrypt_cert_subject=Ann"));
    EXPECT_EQ(enveloped->verifyOpaqueToNew(m_log), nullptr);
    EXPECT_THAT(m_log.take(), ElementsAre("error: Cannot verify signed data, message not signed",
                                          "content-type=application/pkcs7-mime", "smime-type=enveloped-data"));

    const auto opaque = parsedMime(signOpaquely(kContent));
    EXPECT_EQ(outlineOf(*opaque->verifyOpaqueToNew(m_log)), kBody);
    EXPECT_EQ(opaque->decryptToNew(&m_stores, m_log), nullptr);

    const auto reversed = parsedMime(multipart("signed", {signaturePartFor(kContent), kContent}));
    EXPECT_TRUE(reversed->verifyDetachedSignatures(m_log));
    // Accepting the signature first doesn't mean reordering the parts.
    EXPECT_TRUE(reversed->getPart(0)->isSignaturePart());
}

TEST_F(Smime, AnUnsignedMessageVerifies) {
    // True means that no bad signature was found, not that there was one: an unsigned message
    // passes, with an error line in the log.
    EXPECT_TRUE(parsedMime(kContent)->verifyDetachedSignatures(m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Cannot verify detached signature, message not signed",
                                          "content-type=application/x-data"));
}

} // namespace
} // namespace Zandrel::test
