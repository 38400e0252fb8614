#include "net/cache/CacheFile.h"

#include "base/LogBase.h"
#include "base/OutputDataBuffer.h"
#include "foundation/DirectoryCreation.h"
#include "foundation/MemoryData.h"
#include "platform/Endian.h"
#include "platform/FileOperations.h"

namespace Zandrel {

using platform::File;

namespace {

constexpr std::uint32_t kCapacity = 10;
constexpr std::uint64_t kFirstRecordPosition = CacheFileDir::positionOfSlot(kCapacity);

struct Match {
    std::uint32_t offset;
    CacheEntrySummary summary;
};

/// Leaves the file open in `data`.
std::optional<Match> findKey(const char* path, const char* key, MemoryData& data) {
    LogNull log;
    CacheFileDir directory;
    if (!data.openFile(path, log) || !directory.readFromMemory(data))
        return std::nullopt;
    const std::uint32_t keyCrc = CacheEntry::crcOf(key);
    for (const CacheFileDir::Slot& slot : directory.slots()) {
        if (slot.keyCrc != keyCrc)
            continue;
        if (const auto summary = CacheEntry::readSummary(data, slot.offset, key))
            return Match{slot.offset, *summary};
    }
    return std::nullopt;
}

bool writeWord(File& file, std::uint32_t value) {
    std::array<std::uint8_t, sizeof value> bytes{};
    storeLittle(bytes.data(), value);
    return file.write(bytes);
}

/// The count comes last, so that a failure leaves the earlier entries as they were and no half of this one in sight.
bool writeRecord(File& file, std::uint32_t slot, std::uint64_t position, ByteView record, std::uint32_t keyCrc) {
    if (position > UINT32_MAX || !file.seek(position) || !file.write(record))
        return false;
    if (!file.seek(CacheFileDir::positionOfSlot(slot)) || !writeWord(file, static_cast<std::uint32_t>(position)) ||
        !writeWord(file, keyCrc))
        return false;
    return file.seek(CacheFileDir::kCountPosition) && writeWord(file, slot + 1) && file.close();
}

bool writeAsFirstRecord(File& file, ByteView record, std::uint32_t keyCrc) {
    std::array<std::uint8_t, kFirstRecordPosition> emptyDirectory{};
    storeLittle(emptyDirectory.data(), kCapacity);
    return file.seek(0) && file.write(emptyDirectory) && writeRecord(file, 0, kFirstRecordPosition, record, keyCrc);
}

bool writeNewFile(const char* path, ByteView record, std::uint32_t keyCrc) {
    LogNull log;
    if (!zdir_ensureFileDirExists(path, log))
        return false;
    File file = File::open(viewOf(path), File::Mode::Write, platform::Privacy::OwnerOnly);
    return writeAsFirstRecord(file, record, keyCrc);
}

bool addToFile(File& file, ByteView record, std::uint32_t keyCrc) {
    CacheFileDir directory;
    if (!directory.readFromFile(file))
        return false;
    if (directory.getCount() >= directory.getCapacity())
        return writeAsFirstRecord(file, record, keyCrc);
    const auto end = file.size();
    return end && writeRecord(file, directory.getCount(), *end, record, keyCrc);
}

} // namespace

bool CacheFile::saveEntry(const char* path, const char* key, const char* header, const DataBuffer& body, bool negative,
                          std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3, const char* tag) {
    CacheEntry entry;
    entry.setTimes(negative);
    entry.setNegative(negative);
    entry.setKey(key);
    entry.setHeader(header);
    entry.setBody(body);
    entry.setTag(tag);
    entry.setFlag1(flag1);
    entry.setFlag2(flag2);
    entry.setFlag3(flag3);
    return writeEntry(path, entry);
}

bool CacheFile::saveAsOnlyEntry(const char* path, const char* key, const char* header, const DataBuffer& body,
                                bool negative, std::uint8_t flag2, std::uint8_t flag1, std::uint8_t flag3,
                                const char* tag) {
    // Behind an old entry that cannot be deleted, the new one would never be found.
    if (!platform::removeFile(viewOf(path)) && platform::statusOf(viewOf(path)))
        return false;
    return saveEntry(path, key, header, body, negative, flag2, flag1, flag3, tag);
}

bool CacheFile::writeEntry(const char* path, const CacheEntry& entry) {
    DataBuffer record;
    OutputDataBuffer output(&record);
    if (!entry.writeTo(output))
        return false;
    File file = File::open(viewOf(path), File::Mode::Change);
    if (!file)
        return writeNewFile(path, record.view(), entry.getKeyCrc());
    return addToFile(file, record.view(), entry.getKeyCrc());
}

bool CacheFile::findEntrySummary(const char* path, const char* key, std::uint32_t& offset, CacheEntrySummary& summary) {
    MemoryData data;
    const auto match = findKey(path, key, data);
    if (!match)
        return false;
    offset = match->offset;
    summary = match->summary;
    return true;
}

std::unique_ptr<CacheEntry> CacheFile::fetchEntry(const char* path, const char* key, bool& negative,
                                                  CacheEntrySummary& summary) {
    negative = false;
    MemoryData data;
    const auto match = findKey(path, key, data);
    if (!match)
        return nullptr;
    summary = match->summary;
    negative = !summary.hasSecondTime();

    auto entry = std::make_unique<CacheEntry>();
    if (negative || !entry->loadFrom(data, match->offset))
        return nullptr;
    return entry;
}

bool CacheFile::readDirectory(MemoryData& data, std::uint32_t& capacity, std::uint32_t& count,
                              std::vector<CacheFileDir::Slot>& slots) {
    CacheFileDir directory;
    const bool wasRead = directory.readFromMemory(data);
    capacity = directory.getCapacity();
    count = directory.getCount();
    slots = directory.slots();
    return wasRead;
}

} // namespace Zandrel
