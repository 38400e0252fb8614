/*
 * Runs a SHA digest whose algorithm is chosen at run time, and offers one-call forms for SHA-2.
 * `init` puts the chosen digest into `m_sha`, which `update` feeds and `final` reads out; while
 * `m_sha` is empty, these calls do nothing.
 */
#include "crypto/digest/ShaContext.h"

#include "base/DataBuffer.h"

namespace Zandrel {

void ShaContext::init(ShaAlgorithm algorithm) {
    // Leaves no digest chosen, rather than the previous one, if `algorithm` matches no case.
    m_sha.reset();
    switch (algorithm) {
    case ShaAlgorithm::Sha1: m_sha = Sha1(); break;
    case ShaAlgorithm::Sha256: m_sha = Sha256(); break;
    case ShaAlgorithm::Sha384: m_sha = Sha384(); break;
    case ShaAlgorithm::Sha512: m_sha = Sha512(); break;
    }
}

void ShaContext::reset() {
    if (m_sha)
        std::visit([](auto& sha) { sha = {}; }, *m_sha);
}

void ShaContext::update(ByteView data) {
    if (m_sha)
        std::visit([data](auto& sha) { sha.update(data); }, *m_sha);
}

// `digest` needs room for 20, 32, 48 or 64 bytes, by algorithm. Afterwards the same algorithm is
// ready for another message.
void ShaContext::final(std::uint8_t* digest) {
    if (m_sha)
        std::visit([digest](auto& sha) { std::ranges::copy(sha.finish(), digest); }, *m_sha);
}

std::unique_ptr<ShaContext> zsha_newSha256() {
    return std::make_unique<ShaContext>(ShaAlgorithm::Sha256);
}

std::unique_ptr<ShaContext> zsha_newSha384() {
    return std::make_unique<ShaContext>(ShaAlgorithm::Sha384);
}

std::unique_ptr<ShaContext> zsha_newSha512() {
    return std::make_unique<ShaContext>(ShaAlgorithm::Sha512);
}

// Adds the digest after what `out` already holds.
void zsha_sha256(const DataBuffer& in, DataBuffer& out) {
    out.append(Sha256::of(in.view()));
}

void zsha_sha384(const DataBuffer& in, DataBuffer& out) {
    out.append(Sha384::of(in.view()));
}

void zsha_sha512(const DataBuffer& in, DataBuffer& out) {
    out.append(Sha512::of(in.view()));
}

} // namespace Zandrel
