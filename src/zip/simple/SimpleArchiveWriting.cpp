// Writing a simple archive.

#include "base/Ascii.h"
#include "base/LittleEndianFields.h"
#include "base/LogBase.h"
#include "base/MemoryDataSource.h"
#include "base/Output.h"
#include "base/ZandrelBzip2.h"
#include "foundation/FileDataSource.h"
#include "foundation/FileInfo.h"
#include "platform/Clock.h"
#include "zip/format/AgreedValues.h"
#include "zip/simple/SimpleArchive.h"

namespace Zandrel {
namespace {

constexpr std::uint32_t kVersion = 1;

/// The first chunks are small, so that little work is lost on data that turns out not to compress.
constexpr std::size_t kTrialChunks = 4;
constexpr std::size_t kTrialChunkSize = 90'000;
// Has to stay under the reader's kChunkLimit of 2,048,576 bytes, also with the cipher's padding
// added.
constexpr std::size_t kChunkSize = 1024 * 1024;

// Ignores case, so "A.ZIP" counts too.
bool namesPackedData(const char* name) {
    constexpr std::array kEndings{".zip", ".gz", ".gif", ".jpg"};
    return std::ranges::any_of(kEndings, [&](const char* ending) { return ascii::endsWithNoCase(name, ending); });
}

/// False, with `chunk` as it was, unless that saves more than a tenth.
bool compressChunk(DataBuffer& chunk) {
    DataBuffer compressed;
    // A chunk of 90,000 bytes has to come down below 81,000; at exactly 81,000 both products are
    // 810,000 and it stays as it was.
    if (!ZandrelBzip2::compressBuffer(chunk, compressed) || compressed.getSize() * 10 >= chunk.getSize() * 9)
        return false;
    chunk.takeFrom(compressed);
    return true;
}

/// False when the 16 bits before the bytes cannot count them.
bool appendCounted(DataBuffer& out, ByteView bytes) {
    // For 65,536 bytes the count wraps to 0. The callers drop the whole buffer on false, so such a
    // count is not written.
    appendLittle(out, static_cast<std::uint16_t>(bytes.size()));
    out.append(bytes);
    return bytes.size() <= UINT16_MAX;
}

} // namespace

void SimpleArchive::setOutput(Output* output) {
    m_output = output;
    // The mark belongs to the former output; a new one starts without it.
    m_spoiled = false;
}

void SimpleArchive::setEncryption(bool encrypted, std::uint32_t keyLength, const char* password) {
    m_encrypted = encrypted;
    m_keyLength = keyLength;
    // Since the reader does not trim, an archive written with " ab " opens with "ab".
    m_password.setString(ascii::trimmed(password));
}

bool SimpleArchive::write(ByteView bytes) {
    if (!m_output || m_spoiled)
        return false;
    // Once set, the mark makes later writes fail until setOutput is called.
    m_spoiled = !m_output->writeAll(bytes);
    return !m_spoiled;
}

// Joins the fields into one write. Pass them in the exact width that the format gives them, as the
// reader decodes by width.
template <class... Field>
bool SimpleArchive::writeFields(Field... fields) {
    DataBuffer bytes;
    appendLittle(bytes, fields...);
    return write(bytes.view());
}

// Takes a copy, so that it can encrypt in place. An encrypted archive needs writePasswordCheck
// before its first record, because that is where the writer sets up the cipher.
DataBuffer SimpleArchive::sealed(DataBuffer plain) {
    if (m_encrypted)
        m_cipher.encryptToBuffer(plain, plain);
    return plain;
}

bool SimpleArchive::writeSignature() {
    return writeFields(agreed::kSimpleArchiveSignature[0], agreed::kSimpleArchiveSignature[1]);
}

bool SimpleArchive::writeHeader() {
    if (!m_output || (m_encrypted && m_password.view().empty()))
        return false;
    // Rounds to a length that the cipher has: 100 becomes 128, 200 becomes 192 and 300 becomes
    // 256. Storing the result makes setUpCipher use the length that the reader will find in the
    // header.
    const std::uint8_t keyCode = m_keyLength <= kKeyLengths.front() ? 0 : m_keyLength < kKeyLengths.back() ? 1 : 2;
    m_keyLength = kKeyLengths[keyCode];
    return writeFields(kVersion, static_cast<std::uint8_t>(m_encrypted), keyCode);
}

/// An empty name would read as the end of the list.
bool SimpleArchive::writeProperty(const char* name, const char* value) {
    // Built whole before writing, so that a value that is too long leaves no lone name in the
    // output.
    DataBuffer pair;
    return !viewOf(name).empty() && appendCounted(pair, asBytes(name)) && appendCounted(pair, asBytes(viewOf(value))) &&
           write(pair.view());
}

bool SimpleArchive::writePropertiesEnd() {
    return writeFields(std::uint16_t{0});
}

bool SimpleArchive::writePasswordCheck() {
    if (!m_encrypted)
        return true;
    // Comes after writeHeader, which settles the key length.
    setUpCipher();
    const DataBuffer check = sealed(DataBuffer(agreed::kSimpleArchiveCheckText));
    return writeFields(static_cast<std::uint8_t>(check.getSize())) && write(check.view());
}

bool SimpleArchive::addDirectory(const char* name, FILETIME time, std::uint32_t attributes) {
    return writeRecordStart(RecordType::Directory, name, time, attributes);
}

bool SimpleArchive::addData(const char* name, ByteView data, FILETIME time, std::uint32_t attributes) {
    MemoryDataSource source(data);
    return writeRecordStart(RecordType::File, name, time, attributes) && writeChunks(source, !namesPackedData(name));
}

bool SimpleArchive::addDirectoryNow(const char* name) {
    return addDirectory(name, platform::Clock::now(), attribute::kDirectory);
}

bool SimpleArchive::addDataNow(const char* name, ByteView data) {
    return addData(name, data, platform::Clock::now(), attribute::kArchive);
}

bool SimpleArchive::addFile(const char* path, const char* name) {
    LogNull quiet;
    FileInfo info;
    if (!path || !info.loadFileInfoUtf8(path, quiet))
        return false;
    if (info.isDirectory)
        return addDirectory(name, info.lastWriteTime, info.attributes);
    // Opened before the record is begun, so that a file that cannot be opened leaves the output
    // intact. Whether the data is packed is judged by the path, not by the name in the archive.
    const auto source = FileDataSource::openUtf8(path, quiet);
    return source && writeRecordStart(RecordType::File, name, info.lastWriteTime, info.attributes) &&
           writeChunks(*source, !namesPackedData(path));
}

bool SimpleArchive::writeEnd() {
    return writeFields(kRecordMarker, static_cast<std::uint8_t>(RecordType::End));
}

bool SimpleArchive::writeRecordStart(RecordType type, const char* name, FILETIME time, std::uint32_t attributes) {
    DataBuffer fields;
    appendLittle(fields, kRecordMarker, static_cast<std::uint8_t>(type));
    // The length counts the name as encrypted, padding included, and that is what must fit in 16
    // bits.
    if (viewOf(name).empty() || !appendCounted(fields, sealed(DataBuffer(viewOf(name))).view()))
        return false;
    appendLittle(fields, time.ticks, attributes);
    return write(fields.view());
}

bool SimpleArchive::writeChunks(DataSource& source, bool compress) {
    DataBuffer chunk;
    for (std::size_t index = 0;; ++index) {
        chunk.clear();
        chunk.appendWith(compress && index < kTrialChunks ? kTrialChunkSize : kChunkSize,
                         [&](ByteSpan room) { return source.fill(room); });
        // The record is already begun, so a read error spoils the output. The closing word is then
        // refused by write, and the caller gets false instead of a shortened file that looks
        // complete.
        m_spoiled |= source.hadReadError();
        if (chunk.empty())
            return writeFields(std::uint32_t{0});

        // One chunk that does not compress turns compression off for the rest of the data, which
        // then goes out in full-sized chunks.
        compress = compress && compressChunk(chunk);
        chunk = sealed(std::move(chunk));
        // Taken after encryption, since the reader needs the number of bytes that follow. It stays
        // far below the flag bit.
        const auto size = static_cast<std::uint32_t>(chunk.getSize());
        if (!writeFields(compress ? size : size | kStoredChunk) || !write(chunk.view()))
            return false;
    }
}

} // namespace Zandrel
