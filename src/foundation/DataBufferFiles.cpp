#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"
#include "platform/Endian.h"
#include "platform/Paths.h"

namespace Zandrel {
namespace {

/// Enough to end the content as a string of any width.
constexpr std::size_t kTerminatorSize = 4;

constexpr std::size_t kSizeFieldSize = sizeof(std::uint32_t);
constexpr const char* kShortFile = "Failed to read the entire file";
constexpr const char* kShortHeader = "Failed to read the entire header";

/// What the log is told, after the system's reason, when a read fails.
enum class Detail { None, Name, NameAndDirectory };

/// One file that is being loaded, with the log that hears of its failures.
class Loader {
public:
    Loader(const XString& path, Detail detail, LogBase& log)
        : m_path(path), m_detail(detail), m_log(log), m_file(FileSys::openForRead(path, log)) {}

    bool isOpen() const { return m_file.isOpen(); }

    std::optional<std::size_t> size() {
        if (!isOpen())
            return std::nullopt;
        const auto size = FileSys::sizeOf(m_file);
        if (!size)
            failWithSystemError(m_log);
        return size;
    }

    /// Gives `out` exactly `count` bytes; those that could not be read are zero.
    bool read(std::size_t offset, std::size_t count, DataBuffer& out, const char* messageIfShort) {
        out.adoptData(DataBuffer::allocateBlock(count + kTerminatorSize), count + kTerminatorSize);
        out.setSize(count);
        const auto received = m_file.readAt(offset, out.span());
        if (received)
            return *received == count || m_log.fail(messageIfShort);

        failWithSystemError(m_log);
        if (m_detail != Detail::None)
            m_log.logData("filename", m_path.getUtf8());
        if (m_detail == Detail::NameAndDirectory)
            m_log.logData("current_dir", platform::currentDirectory().c_str());
        return false;
    }

    /// Reads the header block with its size field, and nothing on the word of that field alone.
    bool readHeaderBlock(std::size_t fileSize, int maxHeader, DataBuffer& out) {
        if (fileSize < kSizeFieldSize)
            return m_log.fail("File is empty or too small");
        if (!read(0, kSizeFieldSize, out, kShortHeader))
            return false;
        const std::uint32_t blockSize = loadLittle<std::uint32_t>(out.getData());
        if (blockSize <= kSizeFieldSize || std::cmp_greater(blockSize, maxHeader))
            return failNamingFile("Invalid header size");
        if (blockSize > fileSize)
            return failNamingFile(kShortHeader);
        return read(0, blockSize, out, kShortHeader);
    }

private:
    bool failNamingFile(const char* message) {
        m_log.logError(message);
        m_log.logData("filename", m_path.getUtf8());
        return false;
    }

    const XString& m_path;
    Detail m_detail;
    LogBase& m_log;
    platform::File m_file;
};

bool loadWhole(const XString& path, Detail detail, DataBuffer& out, LogBase& log) {
    out.clearAndFree();
    Loader loader(path, detail, log);
    const auto size = loader.size();
    return size && loader.read(0, *size, out, kShortFile);
}

} // namespace

bool DataBuffer::loadFileUtf8(const char* path, LogBase& log) {
    return loadFileX(XString::fromUtf8(path), log);
}

bool DataBuffer::loadFileAnsi(const char* path, LogBase& log) {
    return loadFileX(XString::fromAnsi(path), log);
}

bool DataBuffer::loadFileW(const char16_t* path, LogBase& log) {
    return loadWhole(XString::fromUnicode(path), Detail::None, *this, log);
}

bool DataBuffer::loadFileX(const XString& path, LogBase& log) {
    return loadWhole(path, path.isAnsiLossless() ? Detail::NameAndDirectory : Detail::None, *this, log);
}

bool DataBuffer::loadFileHeader(const char* path, int count, LogBase& log) {
    const XString name = XString::fromAnsi(path);
    clearAndFree();
    if (count <= 0)
        return log.fail("Cannot load file header, numBytes is <= 0");
    Loader loader(name, Detail::NameAndDirectory, log);
    return loader.isOpen() && loader.read(0, static_cast<std::size_t>(count), *this, kShortHeader);
}

bool DataBuffer::loadFileWithHeader(const XString& path, DataBuffer& header, int maxHeader, LogBase& log) {
    clearAndFree();
    Loader loader(path, Detail::Name, log);
    const auto size = loader.size();
    DataBuffer block;
    if (!size || !loader.readHeaderBlock(*size, maxHeader, block))
        return false;
    header.setData(block.view().subspan(kSizeFieldSize));

    DataBuffer data;
    if (!loader.read(block.getSize(), *size - block.getSize(), data, kShortFile))
        return false;
    takeFrom(data);
    return true;
}

bool DataBuffer::loadFileWithHeader(const char* path, DataBuffer& header, int maxHeader, LogBase& log) {
    return loadFileWithHeader(XString::fromAnsi(path), header, maxHeader, log);
}

bool DataBuffer::loadFileWithHeaderNoMax(const XString& path, int maxHeader, LogBase& log) {
    Loader loader(path, Detail::Name, log);
    const auto size = loader.size();
    if (size && loader.readHeaderBlock(*size, maxHeader, *this))
        return true;
    clearAndFree();
    return false;
}

bool DataBuffer::loadFileWithHeaderNoMax(const char* path, int maxHeader, LogBase& log) {
    return loadFileWithHeaderNoMax(XString::fromAnsi(path), maxHeader, log);
}

bool DataBuffer::saveToFileUtf8(const char* path, LogBase& log) const {
    return FileSys::writeFileUtf8(path, view(), log);
}

bool DataBuffer::saveToFileAnsi(const char* path, LogBase& log) const {
    return FileSys::writeFileAnsi(path, view(), log);
}

} // namespace Zandrel
