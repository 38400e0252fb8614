/*
 * Times CRC-32 and four digests over 16 MiB of random bytes, against libdeflate and OpenSSL.
 * `measure` takes the function to time and the one to check it with, so each comparison uses the
 * same pair twice, in opposite order. The reference value is computed once, before the loop.
 */
#include "base/Md5.h"
#include "base/ZipCRC.h"
#include "crypto/digest/Sha.h"
#include "support/Comparison.h"
#include "support/TestData.h"

#include <libdeflate.h>
#include <openssl/evp.h>

namespace Zandrel::bench {
namespace {

// The data is made on the first call and kept, so the views stay valid and both sides read the
// same bytes.
ByteView input() {
    static const std::string data = test::randomBytes(16 << 20);
    return asBytes(data);
}

std::uint32_t ourCrc(ByteView data) {
    return ZipCRC::getCRC(data);
}

std::uint32_t libdeflateCrc(ByteView data) {
    return libdeflate_crc32(0, data.data(), data.size());
}

template <class Hash, auto algorithm>
typename Hash::Digest opensslDigest(ByteView data) {
    // EVP_Digest writes as many bytes as the algorithm yields, so `Hash::Digest` must match it: 16
    // for MD5, 64 for SHA-512.
    typename Hash::Digest digest{};
    EVP_Digest(data.data(), data.size(), digest.data(), nullptr, algorithm(), nullptr);
    return digest;
}

/// Times `checksum`, and holds it to the result of the other side.
template <auto checksum, auto other>
void measure(benchmark::State& state) {
    const auto expected = other(input());
    // Comparing in every round also keeps the compiler from dropping the work.
    for ([[maybe_unused]] auto iteration : state)
        require(checksum(input()) == expected, "the checksums differ");
    state.SetBytesProcessed(state.iterations() * std::ssize(input()));
}

template <class Hash, auto algorithm>
Comparison againstOpenssl(const char* name) {
    constexpr auto peer = opensslDigest<Hash, algorithm>;
    return {name, "OpenSSL", measure<Hash::of, peer>, measure<peer, Hash::of>};
}

const Registration kCrc32({"crc32", "libdeflate", measure<ourCrc, libdeflateCrc>, measure<libdeflateCrc, ourCrc>});
const Registration kMd5(againstOpenssl<Md5, EVP_md5>("md5"));
const Registration kSha1(againstOpenssl<Sha1, EVP_sha1>("sha1"));
const Registration kSha256(againstOpenssl<Sha256, EVP_sha256>("sha256"));
const Registration kSha512(againstOpenssl<Sha512, EVP_sha512>("sha512"));

} // namespace
} // namespace Zandrel::bench
