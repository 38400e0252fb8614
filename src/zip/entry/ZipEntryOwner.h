#pragma once

#include "compress/pipeline/ZipCryptParams.h"
#include "foundation/ClsBase.h"
#include "foundation/MemoryData.h"

#include <memory>
#include <string>

namespace Zandrel {

class ClsZipEntry2;
class MemoryDataPool;

/// The settings of an archive that its entries obey. They are read afresh for every operation. Texts are UTF-8.
struct ZipEntrySettings {
    ZipCryptParams crypt; ///< how entries are encrypted when they are written
    bool discardPaths = false;
    bool clearArchiveAttribute = false;
    StringBuffer pathPrefix;
    StringBuffer tempDir;
};

/// An archive as its entries and its registry know it: an id, a log, settings, and the source of the mapped entries.
/// This is the base of `ClsZip2`, which adds the list of entries and the operations.
class ZipEntryOwner : public ClsBase {
public:
    ZipEntryOwner(const ZipEntryOwner&) = delete;
    ZipEntryOwner& operator=(const ZipEntryOwner&) = delete;

    /// 1 for the first archive of the process.
    std::uint32_t GetObjectId() const { return m_objectId; }

    const ZipEntrySettings& entrySettings() const { return m_settings; }

    /// Finds the first entry that is not cleared after the one with `entryId`, which is looked for at `indexHint`
    /// first.
    [[nodiscard]] virtual bool nextEntryAfter(std::uint32_t entryId, std::size_t indexHint, std::uint32_t& nextId,
                                              std::size_t& nextIndex) const = 0;

    /// Called after one of its entries has been given a new name.
    virtual void entryRenamed(const ClsZipEntry2& /*entry*/, const std::string& /*oldName*/) {}

    /// Called by a registry that destroys this owner and all the entries with it: the owner lets go of its entries
    /// without touching them, since clearing them first would be wasted.
    virtual void abandonEntries() {}

    // The source

    /// The image of an archive that was opened from memory, or else the pool's reader of `openedPath`.
    /// Null when there is no source, or its file cannot be opened.
    MemoryData* accessSource(MemoryDataPool& pool, LogBase& log) const;

    /// Empty unless the source is a file.
    const std::string& openedPath() const { return m_openedPath; }

    /// The one that the source was opened with, or the current one if that was empty.
    const StringBuffer& sourcePassword() const;

    /// Changes with the source, so that an entry which has outlived its own does not read the next one's bytes.
    std::uint32_t sourceSerial() const { return m_sourceSerial; }

protected:
    /// Starts with keys of 128 bits and the system's temporary directory.
    ZipEntryOwner();

    /// These two come before the mapped entries are made, and take the current password for the source's.
    void setSourceFile(std::string fullPath);
    MemoryData& setSourceImage(DataBuffer image);

    void clearSource();

    ZipEntrySettings m_settings;

private:
    std::uint32_t m_objectId;
    std::string m_openedPath;
    std::unique_ptr<MemoryData> m_image;
    StringBuffer m_sourcePassword;
    std::uint32_t m_sourceSerial = 0;
};

} // namespace Zandrel
