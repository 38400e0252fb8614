#pragma once

#include "base/ExtPtrArray.h"
#include "zip/format/ZipWalkEntry.h"

namespace Zandrel {

class LogBase;
class MemoryData;

/// Reads the directory of an archive from front to back: the local headers, the central records, each of which is
/// matched to its entry by name, and the end record. Other bytes may precede the archive or lie between its entries.
/// Where the walk from the first signature fails, as behind a prefix that holds signatures of its own, and an archive
/// with its directory ends the source (`findTrailingZip`), that archive is walked from its first local header instead;
/// should that fail too, the first failure is the one told.
///
/// Where the walk ends at an end record, and the end record of another directory ends the source behind it, the source
/// holds an update appended to an archive, or an archive behind bytes that look like an end record. So it does where
/// other bytes follow the update, or its end record claims a longer comment than the rest of the source: where the last
/// end record in the stretch in which readers look for one, and the directory that it gives, stand behind the one that
/// the walk read (`findDirectoryAppendedBehind`). Other bytes behind an archive are no part of it. The archive is then
/// what the last directory lists, in its order, each entry read from the local header that its record names, and with
/// the record's CRC and sizes where that header leaves them to a descriptor; the local headers that it passes over,
/// such as those of files that the update replaced, are no entries, and a last directory without records is an empty
/// archive. Where that directory cannot be read, as where a record names no local header with its name, is broken or
/// overruns the directory, or where the end record leaves its values to the 64-bit extension, the walk fails rather
/// than read the earlier directory, which is out of date.
///
/// One entry for each local header read is appended to `entries`, and the archive's comment to `comment`. `endRecord`
/// receives the bytes that follow the central directory, whether or not they are an end record. `codePage` is that of
/// the names and entry comments that are not flagged as UTF-8; both reach the entries in UTF-8, the archive's comment
/// as its bytes. Of the zip64 extension, the records are read that stand beside real 32-bit values: local sizes that
/// the central record or a descriptor states too, and the 64-bit end record before an end record whose counts and
/// offsets are real. An archive that needs a 64-bit value is refused. A failure logs one error, and leaves in
/// `entries` those that were read before it.
class ZipWalk {
public:
    using Entries = ExtPtrArray<ZipWalkEntry>;

    [[nodiscard]] static bool walk(MemoryData& source, LogBase& log, Entries& entries, StringBuffer& comment,
                                   ZipEndRecord& endRecord, int codePage);
    [[nodiscard]] static bool walkFile(const char* utf8Path, LogBase& log, Entries& entries, StringBuffer& comment,
                                       ZipEndRecord& endRecord, int codePage);
    [[nodiscard]] static bool walkMemory(ByteView data, LogBase& log, Entries& entries, StringBuffer& comment,
                                         ZipEndRecord& endRecord, int codePage);
};

} // namespace Zandrel
