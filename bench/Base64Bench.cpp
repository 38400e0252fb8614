/*
 * Times a base64 round trip, ours against OpenSSL's, over one set of random bytes, and compares
 * only the last result with the input, outside the timing.
 */
#include "charset/ContentCoding.h"
#include "support/Comparison.h"
#include "support/TestData.h"

#include <openssl/evp.h>

namespace Zandrel::bench {
namespace {

/// A multiple of three, because the peer counts padding as data.
constexpr std::size_t kSize = 16 * 1024 * 1024 - 1;

/// Both sides encode and decode into new strings.
template <std::string (*kRoundTrip)(const std::string&)>
void measure(benchmark::State& state) {
    const std::string bytes = test::randomBytes(kSize);
    std::string result;
    for (auto _ : state)
        result = kRoundTrip(bytes);
    require(result == bytes, "base64 changed the data");
    state.SetBytesProcessed(state.iterations() * std::ssize(bytes));
}

std::string ours(const std::string& bytes) {
    // A failed decode becomes an empty string, which cannot equal the input and so fails the check
    // in `measure`.
    return ContentCoding::decodeBase64Strict(ContentCoding::encodeBase64NoCrlfAlloc(asBytes(bytes))).value_or("");
}

std::string peer(const std::string& bytes) {
    // Three bytes become four characters, and EVP_EncodeBlock adds a final zero: 16,777,215 bytes
    // need 22,369,620 + 1.
    std::vector<std::uint8_t> text(bytes.size() / 3 * 4 + 1);
    const int textSize = EVP_EncodeBlock(text.data(), asBytes(bytes).data(), static_cast<int>(bytes.size()));
    std::string decoded(bytes.size(), '\0');
    EVP_DecodeBlock(reinterpret_cast<std::uint8_t*>(decoded.data()), text.data(), textSize);
    return decoded;
}

const Registration base64({"base64", "OpenSSL", measure<ours>, measure<peer>});

} // namespace
} // namespace Zandrel::bench
