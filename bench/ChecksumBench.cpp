#include "base/Md5.h"
#include "base/ZipCRC.h"
#include "support/Comparison.h"
#include "support/TestData.h"

#include <libdeflate.h>
#include <openssl/evp.h>

namespace Zandrel::bench {
namespace {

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

Md5::Digest opensslMd5(ByteView data) {
    Md5::Digest digest{};
    EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_md5(), nullptr);
    return digest;
}

/// Times `checksum`, and holds it to the result of the other side.
template <auto checksum, auto other>
void measure(benchmark::State& state) {
    const auto expected = other(input());
    for ([[maybe_unused]] auto iteration : state)
        require(checksum(input()) == expected, "the checksums differ");
    state.SetBytesProcessed(state.iterations() * std::ssize(input()));
}

const Registration kCrc32({"crc32", "libdeflate", measure<ourCrc, libdeflateCrc>, measure<libdeflateCrc, ourCrc>});
const Registration kMd5({"md5", "OpenSSL", measure<Md5::of, opensslMd5>, measure<opensslMd5, Md5::of>});

} // namespace
} // namespace Zandrel::bench
