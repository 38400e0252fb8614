/*
 * Refuses empty input, acquires a provider for each call and has it compute the digest, turning
 * every kind of failure into a logged message. The public functions differ only in the algorithm
 * they pass.
 */
#include "crypto/digest/Hashing.h"

#include "base/DataBuffer.h"
#include "base/LogBase.h"

namespace Zandrel {
namespace {

using platform::HashAlgorithm;
using platform::HashError;

bool hash(HashAlgorithm algorithm, const DataBuffer& in, DataBuffer& out, LogBase& log) {
    if (in.empty())
        return log.fail("No data to hash");
    const auto provider = Hashing::acquireDefaultCsp();
    if (!provider)
        return log.fail("Failed to acquire default CSP");

    // Collected apart from `out`, which may be the very object that `in` refers to and is written
    // only once the provider has succeeded.
    std::vector<std::uint8_t> digest;
    switch (provider->hash(algorithm, in.view(), digest)) {
    case HashError::Creating: return log.fail("Failed to create hash object.");
    case HashError::Hashing: return log.fail("Failed to hash data.");
    case HashError::GettingSize: return log.fail("Failed to get hash size.");
    case HashError::GettingValue: return log.fail("Failed to get hash data.");
    case HashError::None: break;
    }
    out.setData(digest);
    return true;
}

} // namespace

bool Hashing::sha1(const DataBuffer& in, DataBuffer& out, LogBase& log) {
    return hash(HashAlgorithm::Sha1, in, out, log);
}

bool Hashing::md2(const DataBuffer& in, DataBuffer& out, LogBase& log) {
    return hash(HashAlgorithm::Md2, in, out, log);
}

} // namespace Zandrel
