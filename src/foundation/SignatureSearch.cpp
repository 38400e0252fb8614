#include "foundation/SignatureSearch.h"

#include "platform/Endian.h"

namespace Zandrel {
namespace {

/// The next record of an archive usually begins right where the search does, so little is read at first.
constexpr std::size_t kFirstChunkSize = 256;
constexpr std::size_t kChunkSize = 20'000;

} // namespace

std::optional<std::size_t> SignatureSearch::in(ByteView bytes) const {
    for (std::size_t at = 0; at + kSize <= bytes.size(); ++at) {
        const auto word = loadLittle<std::uint32_t>(bytes.data() + at);
        if (word == first || word == second)
            return at;
    }
    return std::nullopt;
}

SignatureSearch::Result SignatureSearch::in(const platform::File& file, std::uint64_t start) const {
    std::uint8_t chunk[kChunkSize];
    for (std::size_t wanted = kFirstChunkSize;; wanted = kChunkSize) {
        const auto count = file.readAt(start, {chunk, wanted});
        if (!count)
            return {Outcome::ReadError, start};
        if (const auto at = in({chunk, *count}))
            return {Outcome::Found, start + *at};
        if (*count >= kSize)
            start += *count - (kSize - 1);
        if (*count < wanted)
            return {Outcome::Absent, start};
    }
}

} // namespace Zandrel
