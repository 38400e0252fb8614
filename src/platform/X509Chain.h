#pragma once

#include "platform/X509Certificate.h"

#include <optional>
#include <vector>

namespace Zandrel::platform {

/// The way from a certificate towards a root, and what was found on it. Nothing is fetched from the network.
struct X509Chain {
    /// Builds it for the present time from the system stores of the user and the machine. Their stores `Root` and
    /// `AuthRoot` are trusted; `Ca` and `My` only supply issuers. Nothing when there is no certificate.
    static std::optional<X509Chain> build(const X509Certificate& leaf);

    /// The leaf, and as many issuers as were found.
    std::vector<X509Certificate> certificates;

    /// No signature proved wrong. One whose issuer is missing cannot be checked.
    bool signaturesHold = true;

    /// The chain ends in a trusted root, and every issuer on the way had the right to issue.
    bool isTrusted = true;

    /// Some certificate has expired, or is not valid yet.
    bool hasTimeError = false;

    /// Some certificate is on a list that its issuer signed: a file "*.crl" in the directory of a system store, however
    /// old. The issuer may have signed it with the key of the next certificate, or with that of another certificate of
    /// its name that may sign lists and whose own chain is sound up to the same root.
    bool isRevoked = false;
};

} // namespace Zandrel::platform
