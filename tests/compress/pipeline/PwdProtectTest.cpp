#include "compress/pipeline/PwdProtect.h"

#include <gmock/gmock.h>

#include <set>

namespace Zandrel {
namespace {

// Headers made within one tick of the clock must differ too, or equal entries would show as equal ciphertext.
TEST(PwdProtect, NeverRepeatsAHeaderAndEachOneChecks) {
    constexpr std::uint32_t kCrc = 0xCAFE'F00D;
    constexpr std::size_t kCount = 16;
    std::set<PwdProtect::Header> headers;
    for (std::size_t i = 0; i < kCount; ++i) {
        PwdProtect writer;
        writer.setPassword("secret");
        PwdProtect::Header header{};
        writer.makeEncryptionHeader(kCrc, header);
        headers.insert(header);

        PwdProtect reader;
        reader.setPassword("secret");
        reader.initKeys();
        EXPECT_TRUE(reader.checkHeader(header, 0, kCrc, false));
    }
    EXPECT_EQ(headers.size(), kCount);
}

} // namespace
} // namespace Zandrel
