// Reading a simple archive, which may be damaged or hostile.

#include "base/DataSource.h"
#include "base/LogBase.h"
#include "base/ZandrelBzip2.h"
#include "foundation/DirectoryCreation.h"
#include "foundation/FileSys.h"
#include "platform/Endian.h"
#include "zip/format/AgreedValues.h"
#include "zip/format/ZipNames.h"
#include "zip/simple/SimpleArchive.h"

#include <tuple>

namespace Zandrel {
namespace {

// The loop in readProperties stops at this count, which bounds what damaged input can make the map
// hold.
constexpr std::size_t kMaxProperties = 200;

/// No chunk reaches this size, packed or not.
constexpr std::uint32_t kChunkLimit = 2'048'576;

/// What a record counts for progress besides its name and its chunks.
constexpr std::uint32_t kFieldBytes = 17;

/// A zip's entry would lose its leading separator or drive; here either is a reason to refuse the name.
std::optional<std::string> relativePathOf(std::string_view name) {
    // Refuses any name that toSafePath had to alter beyond its separators. An empty name is
    // refused as well.
    auto path = zipNames::toSafePath(name);
    return !name.empty() && path == zipNames::withSlashes(name) ? path : std::nullopt;
}

// Checks the size that the data claims for itself before decompressing, so that a few bytes cannot
// ask for a huge buffer. Works in place.
bool expandChunk(DataBuffer& chunk) {
    return ZandrelBzip2::statedSize(chunk) < kChunkLimit && ZandrelBzip2::decompressBuffer(chunk, chunk);
}

/// Not every file system keeps times, and the data matters more.
void setTimes(platform::File& file, FILETIME time) {
    std::ignore = file.setTimes(time, time);
}

// Succeeds once the directory exists; its times are a best effort, and the recorded attributes are
// not applied.
bool extractDirectory(const XString& path, FILETIME time) {
    LogNull quiet;
    if (!zdir_ensureDirExists(path.getUtf8(), quiet))
        return false;
    platform::File directory = FileSys::createFileW2(path, quiet);
    setTimes(directory, time);
    return true;
}

} // namespace

// What readRecord hands to extractNext. For the end record only the type is filled in.
struct SimpleArchive::Record {
    RecordType type = RecordType::End;
    XString path;
    FILETIME time;
    std::uint32_t attributes = 0;
    std::uint32_t fieldBytes = 0;
};

// Reads all fields in one go, then decodes them in argument order, so the types of the arguments
// set the layout: a marker and a type take 4 + 1 bytes. A failed read leaves the arguments
// untouched.
template <class... Field>
bool SimpleArchive::readFields(Field&... fields) {
    std::array<std::uint8_t, (sizeof fields + ...)> bytes;
    if (!m_source || !m_source->readExactly(bytes))
        return false;
    const std::uint8_t* next = bytes.data();
    ((fields = loadLittle<Field>(next), next += sizeof fields), ...);
    return true;
}

// Needs a source. Its callers have just had a readFields succeed, which fails without one.
bool SimpleArchive::readBytes(std::size_t size, DataBuffer& out) {
    out.clear();
    out.appendWith(size, [&](ByteSpan room) { return m_source->fill(room); });
    return out.getSize() == size;
}

bool SimpleArchive::readSealed(std::size_t size, DataBuffer& out) {
    if (!readBytes(size, out))
        return false;
    // A padded ciphertext is a whole number of blocks, so with blocks of 16 bytes a size of 20 is
    // refused before decrypting.
    return !m_encrypted || (size % m_cipher.blockSize() == 0 && m_cipher.padDecrypt(out, out) >= 0);
}

bool SimpleArchive::findSignature() {
    const auto [first, second] = agreed::kSimpleArchiveSignature;
    std::uint64_t skipped = 0;
    std::uint32_t word = 0;
    // Each round resumes behind the words already read. Success leaves the source at the header.
    while (m_source && m_source->skipToMarker(first, skipped)) {
        // The program may happen to end with the first word.
        do {
            if (!readFields(word))
                return false;
        } while (word == first);
        if (word == second)
            return true;
    }
    return false;
}

bool SimpleArchive::readHeader() {
    std::uint32_t version = 0;
    std::uint8_t encrypted = 0;
    std::uint8_t keyCode = 0;
    if (!readFields(version, encrypted, keyCode))
        return false;
    m_encrypted = encrypted != 0;
    // Codes 0 and 1 give 128 and 192; 2 and everything above it give 256.
    m_keyLength = keyCode < kKeyLengths.size() ? kKeyLengths[keyCode] : kKeyLengths.back();
    return true;
}

bool SimpleArchive::readProperties() {
    DataBuffer name;
    DataBuffer value;
    for (std::size_t count = 0; count < kMaxProperties; ++count) {
        // Holds both lengths in turn. Only a name of length 0 ends the list; a value may be empty.
        // Neither is decrypted, even in an encrypted archive.
        std::uint16_t size = 0;
        if (!readFields(size))
            return false;
        if (size == 0)
            break;
        if (!readBytes(size, name) || !readFields(size) || !readBytes(size, value))
            return false;
        m_properties.insert(StringBuffer(name.text()), std::make_unique<StringBuffer>(value.text()));
    }
    return true;
}

bool SimpleArchive::getProperty(const char* name, StringBuffer& out) const {
    out.clear();
    return m_properties.lookupIntoSb(name, out);
}

// Call it after readHeader and setPassword, whose results make the key, and before extracting from
// an encrypted archive, since nothing else in the reader sets up the cipher. A wrong password
// shows as bad padding or as another text.
bool SimpleArchive::verifyPassword() {
    if (!m_encrypted)
        return false;
    setUpCipher();
    std::uint8_t size = 0;
    DataBuffer check;
    return readFields(size) && readSealed(size, check) && check.text() == agreed::kSimpleArchiveCheckText;
}

bool SimpleArchive::extractNext(bool& atEnd, SaProgress* progress) {
    // Set first, so that a failure also ends a caller's loop.
    atEnd = true;
    Record record;
    if (!readRecord(record))
        return false;

    SaProgress nobody;
    SaProgress& listener = progress ? *progress : nobody;
    if (record.type == RecordType::File && !extractFile(record, listener))
        return false;
    if (record.type == RecordType::Directory) {
        if (!extractDirectory(record.path, record.time))
            return false;
        // A directory has no chunks to report its fields with, so they are counted here; for a
        // file copyChunks does it.
        listener.progress(record.fieldBytes, record.fieldBytes);
    }
    atEnd = record.type == RecordType::End;
    return true;
}

bool SimpleArchive::readRecord(Record& record) {
    std::uint32_t marker = 0;
    std::uint8_t type = 0;
    if (!readFields(marker, type) || marker != kRecordMarker)
        return false;
    record.type = RecordType{type};
    if (record.type == RecordType::End)
        return true;

    std::uint16_t nameSize = 0;
    DataBuffer name;
    if (!readFields(nameSize) || !readSealed(nameSize, name) || !readFields(record.time.ticks, record.attributes))
        return false;
    // Checked before anything on the disk is touched.
    const auto path = relativePathOf(name.text());
    if (!path)
        return false;
    record.path.setFromUtf8(*path);
    record.fieldBytes = nameSize + kFieldBytes;
    return true;
}

bool SimpleArchive::extractFile(const Record& record, SaProgress& progress) {
    LogNull quiet;
    if (!zdir_ensureFileDirExists(record.path.getUtf8(), quiet))
        return false;
    const auto create = (record.attributes & attribute::kHidden) ? FileSys::openForWriteHidden : FileSys::openForWrite;
    platform::File file = create(record.path, quiet);
    if (!file || !copyChunks(file, record.fieldBytes, progress))
        return false;
    setTimes(file, record.time);
    // The result of closing counts, because a write error may surface only then. Attributes are
    // set by path, after the handle is gone.
    return file.close() &&
           (record.attributes == attribute::kArchive || FileSys::setFileAttributes(record.path, record.attributes));
}

bool SimpleArchive::copyChunks(platform::File& file, std::uint32_t fieldBytes, SaProgress& progress) {
    DataBuffer chunk;
    std::uint32_t word = 0;
    while (readFields(word)) {
        if (word == 0)
            return true;
        // The top bit is the flag: 0x80000005 is 5 stored bytes, and 5 is 5 compressed ones, for
        // which size equals word. Decryption comes before expansion, the reverse of writeChunks.
        const std::uint32_t size = word & ~kStoredChunk;
        if (size >= kChunkLimit || !readSealed(size, chunk) || (size == word && !expandChunk(chunk)) ||
            !file.write(chunk.view()))
            return false;
        // The record's fields are counted once, with the first chunk. With 33 field bytes the
        // first overhead is 37 and the later ones are 4. An empty file reports nothing.
        const std::uint32_t overhead = std::exchange(fieldBytes, 0) + sizeof word;
        progress.progress(overhead + size, overhead + static_cast<std::uint32_t>(chunk.getSize()));
    }
    // The data ended before the closing word of 0.
    return false;
}

} // namespace Zandrel
