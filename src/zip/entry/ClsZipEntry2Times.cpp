// The time of an entry.

#include "base/DateParser.h"
#include "base/LogBase.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/FileStatus.h"
#include "zip/entry/ClsZipEntry2.h"
#include "zip/entry/ExtractionTarget.h"

namespace Zandrel {

platform::DosDateTime EntryMapping::localTime() const {
    return newTime.value_or(record->local.modified);
}

platform::DosDateTime EntryMapping::centralTime() const {
    return newTime || !record->hasCentralRecord() ? localTime() : record->central.modified;
}

std::optional<SYSTEMTIME> EntryFilePath::ownTime() const {
    if (date == 0)
        return std::nullopt;
    SYSTEMTIME time;
    DateParser::variantToSystemTime(date, time);
    return time;
}

void ClsZipEntry2::GetFileTime(FILETIME& out) {
    const Kind kind = GetEntryType();
    if (kind == Kind::Mapped)
        out = mapping().localTime().toUtc();
    else if (kind == Kind::Data)
        altData().getFileTime(out);
    else if (const auto file = kind == Kind::File ? platform::statusOf(filePath().fullPath) : std::nullopt)
        out = file->lastWriteTime;
    else
        out = platform::Clock::toLocal(platform::Clock::now());
}

void ClsZipEntry2::GetFileDateTime(SYSTEMTIME& out) {
    if (const auto given = GetEntryType() == Kind::File ? filePath().ownTime() : std::nullopt) {
        out = *given;
        return;
    }
    FILETIME time;
    GetFileTime(time);
    out = platform::toSystemTime(time);
}

/// A mapped entry's record keeps the old time, against which the traditional cipher may check the password.
void ClsZipEntry2::SetFileDateTime(const SYSTEMTIME& time) {
    if (auto* file = std::get_if<std::unique_ptr<EntryFilePath>>(&m_content))
        (*file)->date = DateParser::systemTimeToVariant(time);
    else if (auto* mapped = std::get_if<EntryMapping>(&m_content); mapped && platform::toUnixSeconds(time))
        mapped->newTime = platform::DosDateTime::fromLocal(time);
}

bool ClsZipEntry2::isNewerThanFile(const ExtractionTarget& target) {
    FILETIME time;
    GetFileTime(time);
    LogNull quiet;
    const auto path = target.pathFor(name(), quiet);
    const auto file = path ? platform::statusOf(*path) : std::nullopt;
    return !file || time.ticks > file->lastWriteTime.ticks;
}

} // namespace Zandrel
