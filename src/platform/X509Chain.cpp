#include "platform/X509Chain.h"

#include "platform/Clock.h"
#include "platform/X509Store.h"
#include "platform/internal/Pem.h"
#include "platform/internal/PrivateLibrary.h"
#include "platform/internal/X509Objects.h"

#include <openssl/x509v3.h>

#include <algorithm>

namespace Zandrel::platform {
namespace {

using Name = X509Store::Name;
using RevocationList = OpenSslPointer<X509_CRL, X509_CRL_free>;

constexpr Hive kHives[] = {Hive::CurrentUser, Hive::LocalMachine};

/// How many signers of lists may be judged inside one another, as when a list is signed by a key of its own whose
/// certificate is on a list signed by yet another.
constexpr std::size_t kMostNestedSigners = 8;

std::vector<X509Certificate> certificatesOf(std::initializer_list<Name> names) {
    std::vector<X509Certificate> all;
    for (const Hive hive : kHives) {
        for (const Name name : names) {
            if (const auto store = X509Store::openSystem(hive, name, X509Store::Access::Read))
                all.insert(all.end(), store->certificates().begin(), store->certificates().end());
        }
    }
    return all;
}

void loadRevocationLists(const std::string& directory, std::vector<RevocationList>& lists) {
    for (const LoadedFile& file : loadFiles(directory, {"*.crl"}).value_or(std::vector<LoadedFile>())) {
        for (const PemBlock& block : blocksOfFile(file.content, "X509 CRL")) {
            RevocationList blank(X509_CRL_new_ex(privateLibrary(), nullptr));
            if (auto list = decodeDer(std::move(blank), asBytes(block.der), d2i_X509_CRL))
                lists.push_back(std::move(list));
        }
    }
}

std::vector<RevocationList> systemRevocationLists() {
    std::vector<RevocationList> lists;
    for (const Hive hive : kHives) {
        for (const Name name : {Name::My, Name::Ca, Name::Root, Name::AuthRoot})
            loadRevocationLists(X509Store::systemDirectory(hive, name), lists);
    }
    return lists;
}

bool names(X509_CRL* list, X509* certificate) {
    X509_REVOKED* entry = nullptr;
    return X509_CRL_get0_by_cert(list, &entry, certificate) == 1;
}

bool isSignedWith(X509_CRL* list, const X509* certificate) {
    return X509_CRL_verify(list, X509_get0_pubkey(certificate)) == 1;
}

/// The certificate bears the list's issuer name, and its key may sign lists.
bool mayHaveSigned(X509_CRL* list, X509* certificate) {
    return X509_NAME_cmp(X509_get_subject_name(certificate), X509_CRL_get_issuer(list)) == 0 &&
           (X509_get_key_usage(certificate) & KU_CRL_SIGN) != 0;
}

/// Notes a fault and goes on, so that all of them are found.
int noteFault(int isFine, X509_STORE_CTX* context) {
    if (isFine)
        return 1;
    X509Chain& chain = *static_cast<X509Chain*>(X509_STORE_CTX_get_ex_data(context, 0));
    switch (X509_STORE_CTX_get_error(context)) {
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD: chain.hasTimeError = true; break;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY: chain.signaturesHold = false; [[fallthrough]];
    default: chain.isTrusted = false;
    }
    return 1;
}

/// Judges chains against what the system stores hold, read once: their certificates and their revocation lists.
class ChainJudge {
public:
    ChainJudge()
        : m_roots(certificatesOf({Name::Root, Name::AuthRoot})), m_issuers(certificatesOf({Name::Ca, Name::My})),
          m_lists(systemRevocationLists()), m_time(Clock::now().unixSeconds()) {}

    std::optional<X509Chain> judge(const X509Certificate& leaf) {
        std::optional<X509Chain> chain = follow(leaf);
        if (chain)
            chain->isRevoked = holdsRevoked(chain->certificates);
        return chain;
    }

private:
    /// Everything but revocation.
    std::optional<X509Chain> follow(const X509Certificate& leaf) const {
        const BorrowedCertificates rootList = borrowAll(m_roots);
        const BorrowedCertificates issuerList = borrowAll(m_issuers);
        X509Chain chain;
        const OpenSslPointer<X509_STORE_CTX, X509_STORE_CTX_free> context(
            X509_STORE_CTX_new_ex(privateLibrary(), nullptr));
        if (!context || X509_STORE_CTX_init(context.get(), nullptr, nativeOf(leaf), issuerList.get()) != 1 ||
            X509_STORE_CTX_set_ex_data(context.get(), 0, &chain) != 1)
            return std::nullopt;
        X509_STORE_CTX_set0_trusted_stack(context.get(), rootList.get());
        X509_STORE_CTX_set_time(context.get(), 0, m_time);
        X509_STORE_CTX_set_flags(context.get(), X509_V_FLAG_CHECK_SS_SIGNATURE);
        X509_STORE_CTX_set_verify_cb(context.get(), noteFault);
        if (X509_verify_cert(context.get()) != 1)
            return std::nullopt;

        const STACK_OF(X509)* found = X509_STORE_CTX_get0_chain(context.get());
        for (int index = 0; index < sk_X509_num(found); ++index)
            chain.certificates.push_back(shareCertificate(sk_X509_value(found, index)));
        return chain;
    }

    bool holdsRevoked(const std::vector<X509Certificate>& chain) {
        for (std::size_t index = 0; index + 1 < chain.size(); ++index) {
            for (const RevocationList& list : m_lists) {
                if (names(list.get(), nativeOf(chain[index])) && counts(list.get(), chain, index + 1))
                    return true;
            }
        }
        return false;
    }

    /// A list speaks for the issuer of the certificate before `issuer` when the issuer's own key signed it, or the key
    /// of another certificate of the issuer's name that may sign lists and is itself sound, up to the same root. So an
    /// authority can change its keys, or keep one for its lists alone.
    bool counts(X509_CRL* list, const std::vector<X509Certificate>& chain, std::size_t issuer) {
        if (isSignedWith(list, nativeOf(chain[issuer])))
            return true;
        for (const std::vector<X509Certificate>* group : {&m_issuers, &m_roots}) {
            for (const X509Certificate& candidate : *group) {
                X509* native = nativeOf(candidate);
                if (mayHaveSigned(list, native) && isSignedWith(list, native) && isSound(candidate, chain.back()))
                    return true;
            }
        }
        return false;
    }

    /// A certificate that is already being judged counts for nothing, so that no judgement goes round in a circle.
    bool isSound(const X509Certificate& signer, const X509Certificate& root) {
        if (m_judging.size() >= kMostNestedSigners || std::ranges::count(m_judging, signer) != 0)
            return false;
        m_judging.push_back(signer);
        const std::optional<X509Chain> chain = judge(signer);
        m_judging.pop_back();
        return chain && chain->signaturesHold && chain->isTrusted && !chain->hasTimeError && !chain->isRevoked &&
               chain->certificates.back() == root;
    }

    const std::vector<X509Certificate> m_roots;
    const std::vector<X509Certificate> m_issuers;
    const std::vector<RevocationList> m_lists;
    const std::int64_t m_time;
    std::vector<X509Certificate> m_judging; ///< the signers being judged, the outermost first
};

} // namespace

std::optional<X509Chain> X509Chain::build(const X509Certificate& leaf) {
    if (!leaf)
        return std::nullopt;
    const ErrorQueueScope errors;
    return ChainJudge().judge(leaf);
}

} // namespace Zandrel::platform
