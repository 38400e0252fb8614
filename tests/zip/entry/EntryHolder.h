#pragma once

#include "charset/CodePages.h"
#include "foundation/MemoryDataPool.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "zip/entry/ExtractionTarget.h"
#include "zip/entry/ZipSystem.h"
#include "zip/format/ZipOutput.h"
#include "zip/format/ZipWalk.h"

#include <stdexcept>

namespace Zandrel::test {

/// The least that entries need of an archive.
class EntryHolder final : public ZipEntryOwner {
public:
    EntryHolder() = default;

    /// Maps the entries of an archive file. Throws when it cannot be walked.
    explicit EntryHolder(const std::string& path, const char* password = "") {
        settings().crypt.password.setString(password);
        setSourceFile(path);
        ZipWalk::Entries records;
        StringBuffer comment;
        ZipEndRecord end;
        if (!ZipWalk::walkFile(path.c_str(), log, records, comment, end, codepage::kDosUs))
            throw std::runtime_error("cannot walk " + path + ": " + log.take().at(0));
        for (auto& record : records.removeAllNoDelete())
            entries.push_back(ClsZipEntry2::createMappedEntry(*this, std::move(record)));
    }

    using ZipEntryOwner::setSourceFile;
    ZipEntrySettings& settings() { return m_settings; }

    bool nextEntryAfter(std::uint32_t, std::size_t, std::uint32_t&, std::size_t&) const override { return false; }

    ClsZipEntry2& addData(std::string_view name, std::string_view bytes) {
        return *entries.emplace_back(ClsZipEntry2::createDataEntry(*this, name, asBytes(bytes)));
    }

    ClsZipEntry2& addFile(std::string_view name, const std::string& path) {
        return *entries.emplace_back(ClsZipEntry2::createFileEntry(*this, name, path));
    }

    /// The plain data of an entry, or nothing.
    std::optional<std::string> plain(std::size_t index) {
        DataBuffer data;
        return entries.at(index)->InflateCore(data, log) ? std::optional(std::string(data.text())) : std::nullopt;
    }

    bool unzip(std::size_t index, const std::string& directory, bool discardPaths = false) {
        ExtractionTarget target(directory, discardPaths);
        MemoryDataPool pool;
        return entries.at(index)->UnzipToFile(target, log, nullptr, pool);
    }

    bool writeEntry(ClsZipEntry2& entry, ZipOutput& out) {
        MemoryDataPool pool;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        return entry.WriteEntry(out, nullptr, log, size, crc, pool, codepage::kDosUs);
    }

    /// Writes an archive of the entries that succeed. True when all do.
    bool writeTo(const std::string& path) {
        auto file = platform::File::open(path, platform::File::Mode::Write);
        ZipOutput out(file, log);
        bool all = true;
        for (const auto& entry : entries)
            all = writeEntry(*entry, out) && all;

        ZipEndRecord end{.signature = ZipEndRecord::kSignature, .directoryOffset = std::uint32_t(out.tell())};
        for (const auto& entry : entries) {
            if (entry->isWritten() && entry->WriteDirEntry(out, log))
                end.entriesOnDisk = ++end.entries;
        }
        end.directorySize = std::uint32_t(out.tell()) - end.directoryOffset;
        return out.writeAll(end.toBytes()) && out.flush() && all;
    }

    std::vector<std::unique_ptr<ClsZipEntry2>> entries;
    LineLog log;
};

} // namespace Zandrel::test
