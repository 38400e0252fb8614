#include "base/Ascii.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "charset/CodePages.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"

namespace Zandrel {
namespace {

bool appendContent(platform::File& file, std::size_t size, const XString& path, StringBuffer& out, LogBase& log) {
    std::optional<std::size_t> received;
    out.appendWith(size, [&](std::span<char> room) {
        received = file.read({reinterpret_cast<std::uint8_t*>(room.data()), room.size()});
        return received == size ? size : 0;
    });
    if (received == size)
        return true;

    if (received) {
        log.logDataLong("filesize", static_cast<std::int64_t>(size));
        log.logDataLong("bytes_received", static_cast<std::int64_t>(*received));
    } else {
        failWithSystemError(log);
    }
    log.logData("filename", path.getUtf8());
    return log.fail(received ? "Failed to read the entire file" : "Failed to read data from file");
}

void obeyByteOrderMark(StringBuffer& text) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (text.beginsWith("\xFF\xFE"))
        text.convertEncoding(codepage::kUtf16Le, codepage::kUtf8);
    else if (text.beginsWith("\xFE\xFF"))
        text.convertEncoding(codepage::kUtf16Be, codepage::kUtf8);
    else if (text.view().starts_with(kUtf8Mark) && text.getSize() > kUtf8Mark.size())
        text.removeChunk(0, std::ssize(kUtf8Mark));
}

std::string_view withoutFileScheme(std::string_view path) {
    constexpr std::string_view kSchemeAndRoot = "file:///";
    return ascii::startsWithNoCase(path, kSchemeAndRoot) ? path.substr(kSchemeAndRoot.size() - 1) : path;
}

} // namespace

bool StringBuffer::loadFromFile(const XString& path, LogBase& log) {
    platform::File file = FileSys::openForRead(path, log);
    const auto size = file ? FileSys::sizeOf(file, path, log) : std::nullopt;
    if (!size || !appendContent(file, *size, path, *this, log))
        return false;
    if (*size > 0)
        obeyByteOrderMark(*this);
    return true;
}

bool StringBuffer::loadFromFileAnsi(const char* path, LogBase& log) {
    return loadFromFile(XString::fromAnsi(path), log);
}

std::unique_ptr<StringBuffer> StringBuffer::createFromFile(const XString& path, LogBase& log) {
    auto content = std::make_unique<StringBuffer>();
    if (path.empty() || !content->loadFromFile(XString::fromUtf8(withoutFileScheme(path.utf8View())), log))
        return nullptr;
    return content;
}

std::unique_ptr<StringBuffer> StringBuffer::createFromFile(const char* utf8Path, LogBase& log) {
    return createFromFile(XString::fromUtf8(utf8Path), log);
}

bool StringBuffer::saveToFileUtf8(const char* path, LogBase& log) const {
    return FileSys::writeFileUtf8(path, asBytes(view()), log);
}

bool StringBuffer::saveToFileAnsi(const char* path, LogBase& log) const {
    return FileSys::writeFileAnsi(path, asBytes(view()), log);
}

} // namespace Zandrel
