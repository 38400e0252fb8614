#pragma once

#include "crypto/cert/CertStoreSpec.h"
#include "crypto/cert/Certificate.h"
#include "platform/X509Store.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace Zandrel {

/// An open store of certificates: a system store, a key of the registry, a file of PEM blocks, or memory.
/// It shows what was there when it was opened, and its own changes, which are saved at once.
class CertificateStore : public ZandrelObject {
public:
    using Handle = std::shared_ptr<platform::X509Store>;

    /// Without a handle the store is empty and cannot be changed.
    explicit CertificateStore(Handle handle) : m_handle(std::move(handle)) {}

    // Opening. Each gives null on failure. A missing system store opens empty.

    static std::unique_ptr<CertificateStore> openCurrentUserMy(bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openCurrentUserCa(bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openLocalMachineMy(bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openLocalMachineCa(bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openLocalMachineRoot(bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openLocalMachineAuthRoot(bool readOnly, LogBase& log);

    static std::unique_ptr<CertificateStore> openCurrentUserRegistry(const char* keyPath, bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openLocalMachineRegistry(const char* keyPath, bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openOrCreateCurrentUserRegistry(const char* keyPath, LogBase& log);
    static std::unique_ptr<CertificateStore> openOrCreateLocalMachineRegistry(const char* keyPath, LogBase& log);

    /// The library's own store, which is created unless it is opened read-only.
    static std::unique_ptr<CertificateStore> openZandrelStore(bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openOrCreateZandrelStore(LogBase& log);

    /// A missing file is created unless it is opened read-only. `createFileStore` refuses a file that is not empty.
    static std::unique_ptr<CertificateStore> openFileStore(const char* utf8Path, bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> createFileStore(const char* utf8Path, LogBase& log);
    static std::unique_ptr<CertificateStore> createMemoryStore(LogBase& log);

    /// Appends those stores of `ZN_Crypt::getStoreSpecs` that can be opened.
    static void openUserStores(ExtPtrArray<CertificateStore>& out, bool readOnly, LogBase& log);

    /// A second object over the same certificates. That of a file store cannot save.
    std::unique_ptr<CertificateStore> duplicate(LogBase& log) const;

    // Finding. Each gives the first certificate that fits, or null.

    /// These three look for a part of a name, as `Certificate::matches` does: "ann@a.org" finds "joann@a.org" too.
    /// For signing the certificate must be meant for e-mail, and for decrypting its private key must be at hand.
    std::unique_ptr<Certificate> findByText(const char* text, bool allowExpired) const;
    std::unique_ptr<Certificate> findForSigning(const char* text, bool allowExpired) const;
    std::unique_ptr<Certificate> findForDecrypt(const char* text, bool allowExpired) const;

    /// By the whole X.500 name, with its case.
    std::unique_ptr<Certificate> findBySubject(const char* name, bool allowExpired) const;

    /// These four find expired certificates too.
    std::unique_ptr<Certificate> findByIssuer(const char* text) const;
    std::unique_ptr<Certificate> findBySerial(const char* hex) const;
    std::unique_ptr<Certificate> findByEmail(const char* address) const;
    std::unique_ptr<Certificate> findBySignerId(const platform::CertificateId& id) const;
    Certificate::Context getSignerContext(const platform::CertificateId& id) const;

    /// An unexpired certificate with this common name, or else address, or else organisation, or else unit or place.
    std::unique_ptr<Certificate> findCertificate(const char* name) const;

    int getNumCertificates() const;
    std::unique_ptr<Certificate> getCertificateAt(int index) const;
    void getAllCertificates(ExtPtrArray<Certificate>& out) const;

    /// Valid until the next change.
    std::span<const Certificate::Context> contexts() const;

    // Changing

    /// True also when the store holds it already.
    [[nodiscard]] bool addCertificate(const Certificate* certificate, LogBase& log);

    /// Adds the certificates of a file in DER or PEM.
    [[nodiscard]] bool addCertificateFile(const char* utf8Path, LogBase& log);

    /// Removes this store's entry, wherever `certificate` came from. False when there is none.
    [[nodiscard]] bool removeCertificate(const Certificate* certificate, LogBase& log);

    /// Replaces the file of a file store. Other stores need no saving.
    [[nodiscard]] bool save(LogBase& log) const;

    // Describing. Texts are appended.

    const Handle& getHandle() const { return m_handle; }
    bool isFileStore() const { return m_medium == Medium::File; }

    /// True for system stores too.
    bool isRegistryStore() const { return m_medium == Medium::Registry; }
    void getFilePath(StringBuffer& out) const;
    void getDescription(StringBuffer& out) const { out.append(m_description); }
    void getHive(StringBuffer& out) const;
    void describe(StringBuffer& out) const;

    /// That of any system store names the store "MY" of its location.
    void getSpecText(StringBuffer& out) const { m_spec.toText(out); }

    /// Names the unexpired certificates with which the user can decrypt.
    void logCertificates(LogBase& log) const;
    void dumpToFile(std::FILE* stream) const;

private:
    enum class Medium { Unknown, Memory, File, Registry };
    using Test = std::function<bool(const Certificate&)>;

    static std::unique_ptr<CertificateStore> create(Handle handle, Medium medium, LogBase& log);
    static std::unique_ptr<CertificateStore> openSystem(platform::Hive hive, platform::X509Store::Name name,
                                                        const char* description, bool readOnly, LogBase& log);
    static std::unique_ptr<CertificateStore> openKey(platform::Hive hive, const char* keyPath,
                                                     const platform::RegistryKey& key, LogBase& log);
    static std::unique_ptr<CertificateStore> openFile(const char* path, bool readOnly, bool mustBeEmpty, LogBase& log);

    std::unique_ptr<Certificate> findFirst(bool allowExpired, const Test& fits) const;

    /// A change to a file store is taken back when it cannot be saved.
    std::optional<platform::X509Store> snapshot() const;
    bool saveOrRestore(const std::optional<platform::X509Store>& before, LogBase& log);

    Handle m_handle;
    Medium m_medium = Medium::Unknown;
    std::string m_description;
    std::string m_savePath; ///< from the root; empty unless this object may write the file
    CertStoreSpec m_spec;
};

} // namespace Zandrel
