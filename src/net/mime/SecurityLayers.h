#pragma once

#include "base/ExtPtrArray.h"
#include "crypto/cert/CertificateStore.h"

// What goes into unwrapping the S/MIME layers of a `MimeMessage2`, and what comes out.
namespace Zandrel {

/// All of these are borrowed, and may be null.
struct SecurityContext {
    /// Receives the signers of detached signatures.
    CertificateStore* signerStore = nullptr;

    /// Searched for a recipient's certificate, beside the user's store "MY".
    const ExtPtrArray<CertificateStore>* extraStores = nullptr;

    /// See `ZN_Crypt::setSignerCert`.
    const Certificate* hintCert = nullptr;
};

struct SecurityReport {
    /// Whether any layer was met.
    bool processed = false;

    /// No signature that was met has failed. So it is true of a message without any, and it says NOTHING ABOUT TRUST:
    /// look at `numSigned`, and judge `signerCerts`.
    bool sigOk = true;
    bool decOk = true;

    /// The layers that were met, whether or not they came off.
    int numSigned = 0;
    int numEncrypted = 0;

    /// Whoever was identified, even as the signer of a signature that failed.
    ExtPtrArray<Certificate> signerCerts;
    ExtPtrArray<Certificate> decryptCerts;
};

} // namespace Zandrel
