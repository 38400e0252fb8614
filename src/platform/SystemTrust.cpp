#include "platform/internal/SystemTrust.h"

#include "platform/FileOperations.h"
#include "platform/internal/Pem.h"

#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace Zandrel::platform {
namespace {

const char* settingOr(const char* variable, const char* fallback) {
    const char* value = ::secure_getenv(variable);
    return value ? value : fallback;
}

/// In a directory only the names that are made from a subject count, such as "5ed36f99.0".
bool isHashedName(std::string_view name) {
    constexpr std::size_t kHashSize = 8;
    return name.size() > kHashSize + 1 && name.find_first_not_of("0123456789abcdef") == kHashSize &&
           name.find_last_not_of("0123456789") == kHashSize && name[kHashSize] == '.';
}

// Not `listDirectory`, which passes over symbolic links: these directories consist of them.
std::set<std::string> trustedFiles() {
    std::set<std::string> paths{settingOr(X509_get_default_cert_file_env(), X509_get_default_cert_file())};
    std::istringstream directories(settingOr(X509_get_default_cert_dir_env(), X509_get_default_cert_dir()));
    for (std::string directory; std::getline(directories, directory, ':');) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(directory, error), end; entry != end; entry.increment(error)) {
            if (isHashedName(entry->path().filename().native()))
                paths.insert(entry->path());
        }
    }
    return paths;
}

std::vector<X509Certificate> loadSystemTrust() {
    std::vector<X509Certificate> certificates;
    std::set<std::string> seen;
    for (const std::string& path : trustedFiles()) {
        const std::string content = readFile(path).value_or("");
        for (const PemBlock& block : certificateBlocksOfFile(content)) {
            if (!seen.insert(block.der).second)
                continue;
            if (X509Certificate certificate = X509Certificate::fromDer(asBytes(block.der)))
                certificates.push_back(std::move(certificate));
        }
    }
    return certificates;
}

} // namespace

const std::vector<X509Certificate>& systemTrust() {
    // Never freed: other threads may still be using it while the process ends.
    static const auto* const certificates = new std::vector(loadSystemTrust());
    return *certificates;
}

} // namespace Zandrel::platform
