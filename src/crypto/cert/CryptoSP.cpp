#include "crypto/cert/CryptoSP.h"

#include "base/Ascii.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"

#include <algorithm>

namespace Zandrel {
namespace {

using platform::CryptoProvider;

using IsOfClass = bool (CryptoAlg::*)() const;

constexpr const char* kPreferredHashes[] = {"SHA-1", "MD2", "MD5", "MD4", "HMAC", "MAC"};

std::vector<CryptoAlg> algorithmsOf(const CryptoSP::Handle& handle) {
    std::vector<CryptoAlg> algorithms;
    if (handle) {
        for (const CryptoProvider::Algorithm& offered : handle->algorithms())
            algorithms.emplace_back(offered.id, offered.bitLength, offered.name);
    }
    return algorithms;
}

/// The first algorithm of a class that has the name and the length, as far as those are given.
std::unique_ptr<CryptoAlg> findAlgorithm(const CryptoSP::Handle& handle, IsOfClass isOfClass,
                                         std::optional<std::string_view> name = {},
                                         std::optional<std::uint32_t> bitLength = {}) {
    for (const CryptoAlg& algorithm : algorithmsOf(handle)) {
        if ((algorithm.*isOfClass)() && (!name || ascii::equalsNoCase(*name, algorithm.getName())) &&
            (!bitLength || bitLength == algorithm.getBitLength()))
            return algorithm.clone();
    }
    return nullptr;
}

void appendAll(const std::vector<std::string>& names, ExtPtrArray<StringBuffer>& out) {
    for (const std::string& name : names)
        out.emplace(name);
}

} // namespace

bool CryptoSP::isHardware() const {
    return m_handle && m_handle->implementation() == CryptoProvider::Implementation::Hardware;
}

bool CryptoSP::isSoftware() const {
    return m_handle && m_handle->implementation() == CryptoProvider::Implementation::Software;
}

void CryptoSP::getVersionText(StringBuffer& out) const {
    const std::uint32_t version = m_handle ? m_handle->version() : 0;
    out.appendInt(version >> 8 & 0xFF);
    out.appendChar('.');
    out.appendInt(version & 0xFF);
}

void CryptoSP::setAcquireFlags(bool machineKeySet, bool newKeySet) {
    m_acquireFlags =
        (machineKeySet ? CryptoProvider::kMachineKeySet : 0) | (newKeySet ? CryptoProvider::kNewKeySet : 0);
}

std::vector<std::string> CryptoSP::containers(bool ofMachine) const {
    return m_handle ? m_handle->containers(ofMachine) : std::vector<std::string>();
}

int CryptoSP::getNumContainers() const {
    return static_cast<int>(containers(false).size());
}

void CryptoSP::getContainerNameAt(int index, StringBuffer& out) const {
    if (const std::vector<std::string> names = containers(false); index >= 0 && index < std::ssize(names))
        out.append(names.begin()[index]);
}

bool CryptoSP::hasContainer(const char* name) const {
    return std::ranges::count(containers(false), viewOf(name)) != 0;
}

void CryptoSP::getContainerNames(ExtPtrArray<StringBuffer>& out) const {
    appendAll(containers(false), out);
}

void CryptoSP::getMachineContainerNames(ExtPtrArray<StringBuffer>& out) const {
    appendAll(containers(true), out);
}

std::unique_ptr<CryptoAlg> CryptoSP::findHashAlg(const char* name) const {
    return findAlgorithm(m_handle, &CryptoAlg::isHashAlg, viewOf(name));
}

std::unique_ptr<CryptoAlg> CryptoSP::getDefaultHashAlg() const {
    for (const char* name : kPreferredHashes) {
        if (auto algorithm = findHashAlg(name))
            return algorithm;
    }
    return findAlgorithm(m_handle, &CryptoAlg::isHashAlg);
}

std::unique_ptr<CryptoAlg> CryptoSP::findEncryptionAlg(const char* name) const {
    return findAlgorithm(m_handle, &CryptoAlg::isEncryptionAlg, viewOf(name));
}

std::unique_ptr<CryptoAlg> CryptoSP::getDefaultEncryptionAlg() const {
    return findAlgorithm(m_handle, &CryptoAlg::isEncryptionAlg);
}

bool CryptoSP::hasHashAlg(const char* name, std::uint32_t bitLength) const {
    return findAlgorithm(m_handle, &CryptoAlg::isHashAlg, viewOf(name), bitLength) != nullptr;
}

bool CryptoSP::hasEncryptionAlg(const char* name, std::uint32_t bitLength) const {
    return findAlgorithm(m_handle, &CryptoAlg::isEncryptionAlg, viewOf(name), bitLength) != nullptr;
}

void CryptoSP::getAlgorithms(ExtPtrArray<CryptoAlg>& out) const {
    for (const CryptoAlg& algorithm : algorithmsOf(m_handle))
        out.emplace(algorithm);
}

void CryptoSP::logHashAlgorithms(LogBase& log) const {
    log.logInfo("Hash Algorithms:");
    for (const CryptoAlg& algorithm : algorithmsOf(m_handle)) {
        if (algorithm.isHashAlg())
            log.logData("hashAlgorithm", algorithm.getName());
    }
}

} // namespace Zandrel
