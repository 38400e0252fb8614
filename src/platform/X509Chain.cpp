#include "platform/X509Chain.h"

#include "platform/Clock.h"
#include "platform/X509Store.h"
#include "platform/internal/Pem.h"
#include "platform/internal/PrivateLibrary.h"
#include "platform/internal/X509Objects.h"

namespace Zandrel::platform {
namespace {

using Name = X509Store::Name;
using RevocationList = OpenSslPointer<X509_CRL, X509_CRL_free>;

constexpr Hive kHives[] = {Hive::CurrentUser, Hive::LocalMachine};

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

/// A list counts however old it is: what was revoked stays revoked.
bool revokes(X509_CRL* list, X509* certificate, const X509* issuer) {
    X509_REVOKED* entry = nullptr;
    return X509_CRL_get0_by_cert(list, &entry, certificate) == 1 &&
           X509_CRL_verify(list, X509_get0_pubkey(issuer)) == 1;
}

bool holdsRevoked(const std::vector<X509Certificate>& chain) {
    std::vector<RevocationList> lists;
    for (const Hive hive : kHives) {
        for (const Name name : {Name::My, Name::Ca, Name::Root, Name::AuthRoot})
            loadRevocationLists(X509Store::systemDirectory(hive, name), lists);
    }
    for (std::size_t index = 0; index + 1 < chain.size(); ++index) {
        for (const RevocationList& list : lists) {
            if (revokes(list.get(), nativeOf(chain[index]), nativeOf(chain[index + 1])))
                return true;
        }
    }
    return false;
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

} // namespace

std::optional<X509Chain> X509Chain::build(const X509Certificate& leaf) {
    if (!leaf)
        return std::nullopt;
    const ErrorQueueScope errors;
    const std::vector<X509Certificate> roots = certificatesOf({Name::Root, Name::AuthRoot});
    const std::vector<X509Certificate> issuers = certificatesOf({Name::Ca, Name::My});
    const BorrowedCertificates rootList = borrowAll(roots);
    const BorrowedCertificates issuerList = borrowAll(issuers);

    X509Chain chain;
    const OpenSslPointer<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new_ex(privateLibrary(), nullptr));
    if (!context || X509_STORE_CTX_init(context.get(), nullptr, nativeOf(leaf), issuerList.get()) != 1 ||
        X509_STORE_CTX_set_ex_data(context.get(), 0, &chain) != 1)
        return std::nullopt;
    X509_STORE_CTX_set0_trusted_stack(context.get(), rootList.get());
    X509_STORE_CTX_set_time(context.get(), 0, Clock::now().unixSeconds());
    X509_STORE_CTX_set_flags(context.get(), X509_V_FLAG_CHECK_SS_SIGNATURE);
    X509_STORE_CTX_set_verify_cb(context.get(), noteFault);
    if (X509_verify_cert(context.get()) != 1)
        return std::nullopt;

    const STACK_OF(X509)* found = X509_STORE_CTX_get0_chain(context.get());
    for (int index = 0; index < sk_X509_num(found); ++index)
        chain.certificates.push_back(shareCertificate(sk_X509_value(found, index)));
    chain.isRevoked = holdsRevoked(chain.certificates);
    return chain;
}

} // namespace Zandrel::platform
