// What is deflated inflates back, at any level and in steps of any size.

#include "Require.h"
#include "platform/Bytes.h"
#include "support/Deflating.h"
#include "support/TestData.h"

using namespace Zandrel;

namespace {

/// A fuzzer's inputs are short. These are stretched, with and without repetition, to reach many blocks and windows.
std::string stretch(std::string_view text, std::size_t copies, std::size_t noise) {
    const std::string random = test::randomBytes(copies * noise);
    std::string plain(text);
    for (std::size_t copy = 0; copy < copies && plain.size() < 150'000; ++copy)
        plain.append(random, copy * noise, noise).append(text);
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kSettings = 5;
    if (size < kSettings)
        return 0;
    const std::string plain = stretch(asText({data + kSettings, size - kSettings}), data[3], data[4]);
    const std::size_t inputPiece = 1 + data[1] * data[1];
    const std::size_t room = 1 + data[2] * data[2];
    require(test::inflated(test::deflated(plain, data[0] % 10, inputPiece, room)) == plain);
    return 0;
}
