#pragma once

#include "crypto/digest/Sha.h"

#include <memory>
#include <optional>
#include <variant>

namespace Zandrel {

class DataBuffer;

/// A digest whose algorithm is chosen at run time. Until it is given a known one, every operation does nothing.
class ShaContext {
public:
    static constexpr std::size_t kMaxDigestSize = sizeof(Sha512::Digest);

    ShaContext() = default;
    explicit ShaContext(ShaAlgorithm algorithm) { init(algorithm); }

    /// Both forget the message so far.
    void init(ShaAlgorithm algorithm);
    void reset();

    void update(ByteView data);

    /// Writes the 20, 32, 48 or 64 bytes of the digest, and is then ready for the next message.
    void final(std::uint8_t* digest);

private:
    std::optional<std::variant<Sha1, Sha256, Sha384, Sha512>> m_sha;
};

std::unique_ptr<ShaContext> zsha_newSha256();
std::unique_ptr<ShaContext> zsha_newSha384();
std::unique_ptr<ShaContext> zsha_newSha512();

/// These append the digest of `in` to `out`, which may be the same buffer.
void zsha_sha256(const DataBuffer& in, DataBuffer& out);
void zsha_sha384(const DataBuffer& in, DataBuffer& out);
void zsha_sha512(const DataBuffer& in, DataBuffer& out);

} // namespace Zandrel
