#include "base/LogBase.h"
#include "foundation/CF.h"
#include "foundation/FileSys.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/TemporaryFile.h"

namespace Zandrel {

using platform::File;
using platform::TemporaryFile;

namespace {

/// How the writers word their failures; the numbers tell a reader of the log which step failed.
struct Wording {
    const char* nameTag;
    bool namesFileAfterWrite;
    const char* openFailed;
    const char* writeFailed;
    const char* headerFailed;
    const char* dataFailed;
};

constexpr Wording kAnsiWording{
    .nameTag = "filename",
    .namesFileAfterWrite = true,
    .openFailed = "Failed to write complete file (7)",
    .writeFailed = "Failed to write complete file (1)",
    .headerFailed = "Failed to write complete file (4)",
    .dataFailed = "Failed to write complete file (5)",
};

constexpr Wording kWideWording{
    .nameTag = "utf8Filename",
    .namesFileAfterWrite = false,
    .openFailed = "Failed to write complete file (6)",
    .writeFailed = "Failed to write complete file (3)",
    .headerFailed = "Failed to write complete file (20)",
    .dataFailed = "Failed to write complete file (21)",
};

const Wording& wordingFor(const XString& name) {
    return name.isAnsiLossless() ? kAnsiWording : kWideWording;
}

bool failToWrite(const XString& name, const Wording& wording, const char* message, LogBase& log) {
    const std::string reason = platform::lastErrorText();
    if (wording.namesFileAfterWrite)
        log.logData(wording.nameTag, name.getUtf8());
    log.logError(reason.c_str());
    return log.fail(message);
}

bool writeWhole(const XString& name, const Wording& wording, ByteView data, LogBase& log) {
    File file = FileSys::openForWrite(name, log);
    if (!file) {
        log.logData(wording.nameTag, name.getUtf8());
        return log.fail(wording.openFailed);
    }
    return (file.write(data) && file.close()) || failToWrite(name, wording, wording.writeFailed, log);
}

bool writeBlocks(const XString& name, const Wording& wording, ByteView header, ByteView data, LogBase& log) {
    if (name.empty())
        return false;
    File file = CF::createFile(name, File::Mode::Write, log, platform::Privacy::OwnerOnly);
    if (!file)
        return false;
    if (!file.write(header))
        return failToWrite(name, wording, wording.headerFailed, log);
    return (file.write(data) && file.close()) || failToWrite(name, wording, wording.dataFailed, log);
}

/// The new file's name begins with the directory as the caller wrote it.
bool appendTempName(std::string_view prefix, std::string_view directory, StringBuffer& out) {
    auto file = TemporaryFile::create(directory, prefix);
    if (!file)
        return false;
    const std::string path = file->keep();
    const std::string_view prefixLevels = prefix.substr(0, prefix.size() - platform::fileNameOf(prefix).size());
    out.append(platform::joinPath(directory, prefixLevels).append(platform::fileNameOf(path)));
    return true;
}

} // namespace

bool FileSys::makeTempFilename(const XString& prefix, const XString& directory, XString& out) {
    return fillX(out,
                 [&](StringBuffer& name) { return appendTempName(prefix.utf8View(), directory.utf8View(), name); });
}

bool FileSys::getTempFilenameInDir(const XString& directory, const XString& prefix, XString& out) {
    return makeTempFilename(prefix, directory, out);
}

bool FileSys::getTempFilenameX(const XString& prefix, XString& out) {
    return fillX(out, [&](StringBuffer& name) { return getTempFilenameUtf8(prefix.getUtf8(), name); });
}

bool FileSys::getTempFilenameUtf8(const char* prefix, StringBuffer& out) {
    return appendTempName(viewOf(prefix), platform::temporaryDirectory(), out);
}

bool FileSys::getTempFilenameInDirUtf8(const char* prefix, const char* directory, StringBuffer& out) {
    return appendTempName(viewOf(prefix), viewOf(directory), out);
}

bool FileSys::writeTempFile(const XString& prefix, ByteView data, XString& outName, LogBase& log) {
    if (!getTempFilenameX(prefix, outName))
        return failToWrite(prefix, kAnsiWording, kAnsiWording.openFailed, log);
    if (writeFileX(outName, data, log))
        return true;
    deleteFile(outName);
    return false;
}

bool FileSys::writeFileUtf8(const char* name, ByteView data, LogBase& log) {
    return writeFileX(XString::fromUtf8(name), data, log);
}

bool FileSys::writeFileAnsi(const char* name, ByteView data, LogBase& log) {
    return writeFileX(XString::fromAnsi(name), data, log);
}

bool FileSys::writeFileW(const char16_t* name, ByteView data, LogBase& log) {
    return name && writeWhole(XString::fromUnicode(name), kWideWording, data, log);
}

bool FileSys::writeFileX(const XString& name, ByteView data, LogBase& log) {
    return !name.empty() && writeWhole(name, wordingFor(name), data, log);
}

bool FileSys::writeFileFromBuffer(const char* utf8Name, const DataBuffer& buffer, LogBase& log) {
    return writeFileUtf8(utf8Name, buffer.view(), log);
}

bool FileSys::appendFileAnsi(const char* name, ByteView data, LogBase& log) {
    return appendFileX(XString::fromAnsi(name), data, log);
}

bool FileSys::appendFileX(const XString& name, ByteView data, LogBase& log) {
    if (name.empty() || data.empty())
        return false;
    File file = CF::createFile(name, File::Mode::Append, log);
    if (!file)
        return false;
    return (file.write(data) && file.close()) ||
           failToWrite(name, kAnsiWording, "Failed to write complete file (2)", log);
}

bool FileSys::writeFileWithHeader(const char* ansiName, ByteView header, ByteView data, LogBase& log) {
    return writeBlocks(XString::fromAnsi(ansiName), kAnsiWording, header, data, log);
}

bool FileSys::writeFileWithHeaderW(const char16_t* name, ByteView header, ByteView data, LogBase& log) {
    return writeBlocks(XString::fromUnicode(name), kWideWording, header, data, log);
}

bool FileSys::writeFileWithHeaderUtf8(const char* name, ByteView header, ByteView data, LogBase& log) {
    const XString path = XString::fromUtf8(name);
    return writeBlocks(path, wordingFor(path), header, data, log);
}

} // namespace Zandrel
