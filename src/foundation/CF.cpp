#include "foundation/CF.h"

#include "base/LogBase.h"
#include "foundation/XString.h"
#include "platform/SystemError.h"

namespace Zandrel {

using platform::File;

namespace {

enum class NameForm { Wide, Either };

File openOrReport(const XString& name, NameForm form, File::Mode mode, platform::Privacy privacy, LogBase& log) {
    File file = File::open(name.utf8View(), mode, privacy);
    if (file)
        return file;
    const int reason = platform::lastErrorCode();
    const bool fitsAnsi = name.isAnsiLossless();
    log.logError(form == NameForm::Wide || !fitsAnsi ? "Failed to open file (3)" : "Failed to open file (2)");
    log.logData(fitsAnsi ? "filename" : "utf8Filename", name.getUtf8());
    log.logData("osErrorInfo", platform::errorText(reason).c_str());
    platform::setLastErrorCode(reason);
    return file;
}

} // namespace

platform::Stream CF::fopen(const char* ansiName, const char* mode, LogBase& log) {
    return fopen(XString::fromAnsi(ansiName), mode, log);
}

platform::Stream CF::fopen(const XString& name, const char* mode, LogBase& log) {
    if (name.empty() || viewOf(mode).empty())
        return nullptr;
    platform::Stream stream = platform::openStream(name.utf8View(), mode);
    if (!stream) {
        log.logError("Failed to open file. (1)");
        log.logData("filename", name.getUtf8());
    }
    return stream;
}

bool CF::fclose(platform::Stream& stream) {
    if (!stream)
        return true;
    const bool failedEarlier = std::ferror(stream.get()) != 0;
    return std::fclose(stream.release()) == 0 && !failedEarlier;
}

File CF::createFileA(const char* ansiName, File::Mode mode, LogBase& log) {
    return createFile(XString::fromAnsi(ansiName), mode, log);
}

File CF::createFileW(const char16_t* name, File::Mode mode, LogBase& log) {
    return openOrReport(XString::fromUnicode(name), NameForm::Wide, mode, platform::Privacy::Ordinary, log);
}

File CF::createFile(const XString& name, File::Mode mode, LogBase& log, platform::Privacy privacy) {
    return openOrReport(name, NameForm::Either, mode, privacy, log);
}

} // namespace Zandrel
