#include "foundation/FileData.h"

#include "base/LogBase.h"
#include "foundation/FileSys.h"
#include "platform/SystemError.h"

namespace Zandrel {
namespace {

void logReadFailure(const XString& name, LogBase& log) {
    const std::string reason = platform::lastErrorText();
    log.logError("Failed to read file");
    log.logData("filename", name.getUtf8());
    log.logData("osErrorInfo", reason.c_str());
}

} // namespace

FileData::FileData(DataBuffer content) : m_terminated(std::move(content)) {
    constexpr std::uint8_t kTerminator[kTerminatorSize] = {};
    m_terminated.append(kTerminator);
}

std::unique_ptr<FileData> FileData::loadFile(const char* utf8Name, LogBase& log) {
    const XString name = XString::fromUtf8(utf8Name);
    platform::File file = FileSys::openForRead(name, log);
    const auto size = FileSys::sizeOf(file);
    if (!size)
        return nullptr;

    DataBuffer content(*size + kTerminatorSize);
    content.setSize(*size);
    const auto count = file.read(content.span());
    if (!count)
        logReadFailure(name, log);
    return count == *size ? std::make_unique<FileData>(std::move(content)) : nullptr;
}

std::size_t FileData::readFileStart(const char* utf8Name, ByteSpan buffer, LogBase& log) {
    platform::File file = FileSys::openForRead(XString::fromUtf8(utf8Name), log);
    return file.size().value_or(0) == 0 ? 0 : file.read(buffer).value_or(0);
}

} // namespace Zandrel
