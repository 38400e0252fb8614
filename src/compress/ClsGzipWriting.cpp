/*
 * Compresses a file or a buffer into one gzip member: a header, the deflated data and a trailer
 * with checksum and size. The compress calls check the extra data before any output is created,
 * then let CoderInput::codeTo run writeGzip. Its header is made from the object's properties, so
 * compressFile first sets time and name from the input, while compressMemory uses them as they
 * stand.
 */
#include "base/Output.h"
#include "compress/ClsGzip.h"
#include "compress/CoderInput.h"
#include "compress/GzipFormat.h"
#include "compress/pipeline/ZipPipeline.h"
#include "foundation/FileInfo.h"
#include "foundation/FileSys.h"
#include "platform/Calendar.h"
#include "platform/Endian.h"

#include <array>

namespace Zandrel {
namespace {

constexpr int kLevel = 6;

/// The header's word for the system that wrote it.
constexpr std::uint8_t kNtFileSystem = 0x0B;

/// 0 stands for no time.
std::uint32_t storedTime(const SYSTEMTIME& time) {
    // A time before 1970 or from 4,294,967,296 seconds on does not fit the header's four bytes and
    // becomes 0 instead of wrapping round; -1 would otherwise read as 4,294,967,295.
    const std::int64_t seconds = platform::toUnixSeconds(time).value_or(0);
    return std::in_range<std::uint32_t>(seconds) ? static_cast<std::uint32_t>(seconds) : 0;
}

void appendCounted(DataBuffer& header, std::uint8_t flag, ByteView field) {
    if (field.empty())
        return;
    header.span()[gzip::kFlagsOffset] |= flag;
    std::array<std::uint8_t, sizeof(std::uint16_t)> length{};
    // The cast cannot cut the size, since checkExtraData has refused more than 65,535 bytes. A
    // field of 300 bytes gets the length bytes 0x2C, 0x01.
    storeLittle(length.data(), static_cast<std::uint16_t>(field.size()));
    header.append(length);
    header.append(field);
}

void appendTerminated(DataBuffer& header, std::uint8_t flag, const XString& field) {
    if (field.empty())
        return;
    header.span()[gzip::kFlagsOffset] |= flag;
    header.append(viewOf(field.getAnsi()));
    header.appendChar(0);
}

} // namespace

template <class To>
bool ClsGzip::compressFile(const XString& inPath, To& to) {
    takeTimeOf(inPath);
    return checkExtraData() && CoderInput(inPath, m_log).codeTo(to, [&](DataSource& source, Output& out) {
        // Reached only when both ends are open, so a failed open leaves the name alone. It must
        // precede writeGzip, which puts it in the header.
        m_filename = inPath;
        return writeGzip(source, out);
    });
}

template <class To>
bool ClsGzip::compressMemory(const DataBuffer& in, To& to) {
    return checkExtraData() && CoderInput(in, m_log).codeTo(to, std::bind_front(&ClsGzip::writeGzip, this));
}

bool ClsGzip::CompressFile(const XString& inPath, const XString& outPath) {
    const auto context = LogContext::forOperation(m_log, "CompressFile");
    return compressFile(inPath, outPath);
}

bool ClsGzip::CompressFileToMem(const XString& inPath, DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "CompressFileToMem");
    return compressFile(inPath, out);
}

bool ClsGzip::CompressMemToFile(const DataBuffer& in, const XString& outPath) {
    const auto context = LogContext::forOperation(m_log, "CompressMemToFile");
    return compressMemory(in, outPath);
}

bool ClsGzip::CompressMemory(const DataBuffer& in, DataBuffer& out) {
    const auto context = LogContext::forOperation(m_log, "CompressMemory");
    return compressMemory(in, out);
}

bool ClsGzip::WriteFile(const char* utf8Path, const DataBuffer& data) {
    const auto context = LogContext::forOperation(m_log, "WriteFile");
    return FileSys::writeFileUtf8(utf8Path, data.view(), m_log);
}

bool ClsGzip::checkExtraData() {
    return std::in_range<std::uint16_t>(m_extraData.getSize()) || m_log.fail("Extra data is too large");
}

void ClsGzip::takeTimeOf(const XString& path) {
    FileInfo info;
    // A file whose info cannot be loaded resets the time, so that one from an earlier call is not
    // written for it; compression still goes on.
    m_lastMod =
        info.loadFileInfoUtf8(path.getUtf8(), m_log) ? platform::toSystemTime(info.lastWriteTime) : SYSTEMTIME{};
}

DataBuffer ClsGzip::makeHeader() const {
    // The flags byte starts at 0, and each append call sets its own bit if its field is not empty.
    // Gzip fixes the order of the fields: extra data, name, comment.
    std::array<std::uint8_t, gzip::kHeaderSize> fixed = {gzip::kId1, gzip::kId2, gzip::kDeflateMethod};
    storeLittle(&fixed[gzip::kTimeOffset], storedTime(m_lastMod));
    fixed.back() = kNtFileSystem;

    DataBuffer header(fixed);
    appendCounted(header, gzip::kHasExtra, m_extraData.view());
    appendTerminated(header, gzip::kHasName, m_filename);
    appendTerminated(header, gzip::kHasComment, m_comment);
    return header;
}

bool ClsGzip::writeGzip(DataSource& source, Output& out) {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    if (!out.writeAll(makeHeader().view()) || !deflateToOutput(source, out, crc, size))
        return m_log.fail("Failed to deflate to output");

    std::array<std::uint8_t, gzip::kTrailerSize> trailer{};
    storeLittle(trailer.data(), crc);
    // Gzip keeps the size modulo 2^32: for 5,368,709,120 bytes the trailer says 1,073,741,824.
    storeLittle(&trailer[sizeof crc], static_cast<std::uint32_t>(size));
    return out.writeAll(trailer) || m_log.fail("Failed to write gzip trailer");
}

bool ClsGzip::deflateToOutput(DataSource& source, Output& out, std::uint32_t& crc, std::uint64_t& size) {
    ZipPipeline pipeline;
    pipeline.setSource(&source);
    pipeline.setOutput(&out);
    pipeline.setDeflate(true);
    pipeline.setCompressionLevel(kLevel);
    const bool done = pipeline.run(crc, m_log);
    size = pipeline.getUncompressedSize();
    return done;
}

} // namespace Zandrel
