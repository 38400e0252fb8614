#include "base/ZandrelBzip2.h"

#include "base/DataBuffer.h"
#include "platform/Endian.h"

#include <bzlib.h>

#include <limits>
#include <memory>

namespace Zandrel {
namespace {

constexpr std::uint32_t kMagic = 0xB394A7E1;
constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kPrefixSize = 8;

/// How far a stream may run over its stored length.
constexpr std::uint64_t kLengthTolerance = 20;

/// The form and the library both count in 32 bits.
constexpr std::uint64_t kMaxSize = std::numeric_limits<std::uint32_t>::max();

constexpr int kBlockSizeIn100k = 3;
constexpr int kSilent = 0;
constexpr int kDefaultWorkFactor = 0;
constexpr int kFullMemory = 0;

constexpr std::uint64_t maxWrappedSize(std::uint64_t plainSize) {
    return plainSize + plainSize / 99 + 800;
}

/// The library only reads its input, but does not declare it so.
bz_stream streamOver(ByteView input) {
    bz_stream stream{};
    stream.next_in = const_cast<char*>(asText(input).data());
    stream.avail_in = static_cast<unsigned>(input.size());
    return stream;
}

/// Repeats `step` to the end of the stream, appending what it gives. False when it fails, stalls or passes `limit`.
bool drain(bz_stream& stream, int (*step)(bz_stream*), std::uint64_t limit, DataBuffer& out) {
    char chunk[16 * 1024];
    for (;;) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const int status = step(&stream);
        const std::string_view produced(chunk, stream.next_out);
        if (status < BZ_OK || out.getSize() + produced.size() > limit)
            return false;
        out.append(produced);
        if (status == BZ_STREAM_END)
            return true;
        if (produced.empty())
            return false;
    }
}

using StreamEnder = std::unique_ptr<bz_stream, int (*)(bz_stream*)>;

bool wrap(ByteView plain, DataBuffer& out) {
    if (maxWrappedSize(plain.size()) > kMaxSize)
        return false;
    std::uint8_t prefix[kPrefixSize];
    storeLittle(prefix, kMagic);
    storeLittle(prefix + kLengthOffset, static_cast<std::uint32_t>(plain.size()));
    out.append(ByteView(prefix));

    bz_stream stream = streamOver(plain);
    if (BZ2_bzCompressInit(&stream, kBlockSizeIn100k, kSilent, kDefaultWorkFactor) != BZ_OK)
        return false;
    const StreamEnder ender(&stream, BZ2_bzCompressEnd);
    const auto compress = [](bz_stream* running) { return BZ2_bzCompress(running, BZ_FINISH); };
    return drain(stream, compress, kMaxSize, out);
}

bool unwrap(ByteView wrapped, DataBuffer& out) {
    const std::uint64_t limit = loadLittle<std::uint32_t>(&wrapped[kLengthOffset]) + kLengthTolerance;
    if (limit > kMaxSize || wrapped.size() > kMaxSize)
        return false;

    bz_stream stream = streamOver(wrapped.subspan(kPrefixSize));
    if (BZ2_bzDecompressInit(&stream, kSilent, kFullMemory) != BZ_OK)
        return false;
    const StreamEnder ender(&stream, BZ2_bzDecompressEnd);
    return drain(stream, BZ2_bzDecompress, limit, out);
}

bool hasPrefix(ByteView data) {
    return data.size() >= kPrefixSize && loadLittle<std::uint32_t>(data.data()) == kMagic;
}

/// Replaces `out` with the converted data, or with nothing after a failure.
bool replaceWith(bool (*convert)(ByteView, DataBuffer&), ByteView in, DataBuffer& out) {
    DataBuffer result;
    const bool converted = in.empty() || convert(in, result);
    out = converted ? std::move(result) : DataBuffer();
    return converted;
}

} // namespace

bool ZandrelBzip2::compressBuffer(const DataBuffer& in, DataBuffer& out) {
    return replaceWith(wrap, in.view(), out);
}

bool ZandrelBzip2::decompressBuffer(const DataBuffer& in, DataBuffer& out) {
    if (!in.empty() && !hasPrefix(in.view()))
        return false;
    return replaceWith(unwrap, in.view(), out);
}

std::uint32_t ZandrelBzip2::statedSize(const DataBuffer& in) {
    return hasPrefix(in.view()) ? loadLittle<std::uint32_t>(in.getData() + kLengthOffset) : 0;
}

} // namespace Zandrel
