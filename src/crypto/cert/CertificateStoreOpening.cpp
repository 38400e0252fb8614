// CertificateStore: opening and creating.

#include "crypto/cert/CertificateStore.h"
#include "crypto/cert/ZN_Crypt.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"
#include "foundation/ZN_Registry.h"
#include "platform/FileOperations.h"
#include "platform/Paths.h"

namespace Zandrel {
namespace {

using platform::Hive;
using platform::X509Store;
using Name = X509Store::Name;

X509Store::Access accessFor(bool readOnly) {
    return readOnly ? X509Store::Access::Read : X509Store::Access::ReadWrite;
}

CertificateStore::Handle readStoreFile(const char* path, bool readOnly, bool mustBeEmpty) {
    const auto text = platform::readFile(path);
    if (!text)
        return nullptr;
    if (mustBeEmpty && !text->empty()) {
        failWith(platform::CryptoError::Exists);
        return nullptr;
    }
    return X509Store::fromPem(*text, accessFor(readOnly));
}

} // namespace

std::unique_ptr<CertificateStore> CertificateStore::create(Handle handle, Medium medium, LogBase& log) {
    if (!handle) {
        failWithSystemError(log);
        return nullptr;
    }
    auto store = std::make_unique<CertificateStore>(std::move(handle));
    store->m_medium = medium;
    return store;
}

std::unique_ptr<CertificateStore> CertificateStore::openSystem(Hive hive, Name name, const char* description,
                                                               bool readOnly, LogBase& log) {
    auto store = create(X509Store::openSystem(hive, name, accessFor(readOnly)), Medium::Registry, log);
    if (!store)
        return nullptr;
    store->m_description = description;
    if (hive == Hive::CurrentUser)
        store->m_spec.setCurrentUserSystem();
    else
        store->m_spec.setLocalMachineSystem();
    return store;
}

std::unique_ptr<CertificateStore> CertificateStore::openCurrentUserMy(bool readOnly, LogBase& log) {
    return openSystem(Hive::CurrentUser, Name::My, "[Current User Certificate Store]", readOnly, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openCurrentUserCa(bool readOnly, LogBase& log) {
    return openSystem(Hive::CurrentUser, Name::Ca, "[CA Current User Certificate Store]", readOnly, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openLocalMachineMy(bool readOnly, LogBase& log) {
    return openSystem(Hive::LocalMachine, Name::My, "[Local Machine Certificate Store]", readOnly, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openLocalMachineCa(bool readOnly, LogBase& log) {
    return openSystem(Hive::LocalMachine, Name::Ca, "[CA Local Machine Certificate Store]", readOnly, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openLocalMachineRoot(bool readOnly, LogBase& log) {
    return openSystem(Hive::LocalMachine, Name::Root, "[ROOT Local Machine Certificate Store]", readOnly, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openLocalMachineAuthRoot(bool readOnly, LogBase& log) {
    return openSystem(Hive::LocalMachine, Name::AuthRoot, "[AuthRoot Local Machine Certificate Store]", readOnly, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openKey(Hive hive, const char* keyPath,
                                                            const platform::RegistryKey& key, LogBase& log) {
    auto store = create(X509Store::openKey(key), Medium::Registry, log);
    if (!store)
        return nullptr;
    store->m_description = viewOf(keyPath);
    if (hive == Hive::CurrentUser)
        store->m_spec.setCurrentUserRegistry(keyPath);
    else
        store->m_spec.setLocalMachineRegistry(keyPath);
    return store;
}

std::unique_ptr<CertificateStore> CertificateStore::openCurrentUserRegistry(const char* keyPath, bool readOnly,
                                                                            LogBase& log) {
    const auto key = ZN_Registry::openCurrentUserKeyPath(keyPath, readOnly, log);
    return key ? openKey(Hive::CurrentUser, keyPath, key, log) : nullptr;
}

std::unique_ptr<CertificateStore> CertificateStore::openLocalMachineRegistry(const char* keyPath, bool readOnly,
                                                                             LogBase& log) {
    const auto key = ZN_Registry::openLocalMachineKeyPath(keyPath, readOnly, log);
    return key ? openKey(Hive::LocalMachine, keyPath, key, log) : nullptr;
}

std::unique_ptr<CertificateStore> CertificateStore::openOrCreateCurrentUserRegistry(const char* keyPath, LogBase& log) {
    return openKey(Hive::CurrentUser, keyPath, ZN_Registry::createCurrentUserKeyPath(keyPath, log), log);
}

std::unique_ptr<CertificateStore> CertificateStore::openOrCreateLocalMachineRegistry(const char* keyPath,
                                                                                     LogBase& log) {
    return openKey(Hive::LocalMachine, keyPath, ZN_Registry::createLocalMachineKeyPath(keyPath, log), log);
}

std::unique_ptr<CertificateStore> CertificateStore::openZandrelStore(bool readOnly, LogBase& log) {
    return readOnly ? openLocalMachineRegistry(CertStoreSpec::kZandrelKeyPath, true, log)
                    : openOrCreateZandrelStore(log);
}

std::unique_ptr<CertificateStore> CertificateStore::openOrCreateZandrelStore(LogBase& log) {
    return openOrCreateLocalMachineRegistry(CertStoreSpec::kZandrelKeyPath, log);
}

std::unique_ptr<CertificateStore> CertificateStore::openFile(const char* path, bool readOnly, bool mustBeEmpty,
                                                             LogBase& log) {
    const XString name = XString::fromUtf8(path);
    if (!(readOnly ? FileSys::openForRead(name, log) : FileSys::openForReadWrite(name, log)))
        return nullptr;
    auto store = create(readStoreFile(name.getUtf8(), readOnly, mustBeEmpty), Medium::File, log);
    if (!store)
        return nullptr;
    store->m_spec.setFile(path);
    if (!readOnly)
        store->m_savePath = platform::resolvedPath(name.getUtf8()).value_or("");
    return store;
}

std::unique_ptr<CertificateStore> CertificateStore::openFileStore(const char* utf8Path, bool readOnly, LogBase& log) {
    return openFile(utf8Path, readOnly, false, log);
}

std::unique_ptr<CertificateStore> CertificateStore::createFileStore(const char* utf8Path, LogBase& log) {
    return openFile(utf8Path, false, true, log);
}

std::unique_ptr<CertificateStore> CertificateStore::createMemoryStore(LogBase& log) {
    return create(std::make_shared<X509Store>(), Medium::Memory, log);
}

void CertificateStore::openUserStores(ExtPtrArray<CertificateStore>& out, bool readOnly, LogBase& log) {
    ExtPtrArray<CertStoreSpec> specs;
    ZN_Crypt::getStoreSpecs(specs);
    for (const auto& spec : specs) {
        if (auto store = spec->openStore(readOnly, log))
            out.appendPtr(std::move(store));
    }
}

std::unique_ptr<CertificateStore> CertificateStore::duplicate(LogBase& /*log*/) const {
    auto copy = std::make_unique<CertificateStore>(*this);
    copy->m_savePath.clear();
    return copy;
}

} // namespace Zandrel
