/*
 * Tries each input as a certificate, as a signed or encrypted message and as PEM text. The readers
 * may refuse the input, but what they accept has to keep the properties checked here. The
 * temporary registry is set up before the first input and kept for the whole run.
 */
#include "Require.h"
#include "base/LogBase.h"
#include "crypto/cert/ZN_Crypt.h"
#include "support/TempRegistry.h"

using namespace Zandrel;

namespace {

/// What the signatures among the seeds cover.
constexpr std::string_view kSigned = "signed text";

/// A name never holds a NUL, and a certificate survives a file store.
void useAsCertificate(ByteView bytes, LogBase& log) {
    const auto certificate = Certificate::createFromBinary(bytes, log);
    if (!certificate)
        return;
    // Code that reads the name as a C string would stop at a NUL and see a different, shorter
    // name.
    require(certificate->subject(platform::NameForm::X500).find('\0') == std::string::npos);
    // Reads as an implication: a trusted root must have a valid signature, while other
    // certificates pass either way.
    require(!certificate->isTrustedRoot() || certificate->isSignatureValid());

    platform::X509Store store;
    require(store.add(certificate->getContext(), platform::X509Store::OnMatch::Replace));
    const auto reopened = platform::X509Store::fromPem(store.toPem(), platform::X509Store::Access::Read);
    require(reopened && reopened->find(certificate->getCertInfo()->id));
}

/// No change to a message makes its signature hold for other content.
void useAsMessage(ByteView bytes, LogBase& log) {
    const DataBuffer message(bytes);
    ZN_Crypt crypt;
    std::unique_ptr<Certificate> signer;
    std::unique_ptr<DataBuffer> content;
    if (crypt.verifySignature(&message, &content, &signer, log))
        require(signer && content->text() == kSigned);
    // The same bytes, taken as a detached signature, must not verify for a text that no seed
    // signs.
    require(!crypt.verifyDetachedSignature(&message, asBytes("other text"), nullptr, &signer, log));

    DataBuffer out;
    // A failed decryption must leave no partial output behind.
    require(crypt.decryptData(bytes, out, nullptr, &signer, log) || out.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const test::TempRegistry registry;
    LogNull log;
    useAsCertificate({bytes, size}, log);
    useAsMessage({bytes, size}, log);
    // The result is dropped, since the reader only has to return, whatever the text.
    platform::X509Store::fromPem(asText({bytes, size}), platform::X509Store::Access::Read);
    return 0;
}
