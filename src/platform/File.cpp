#include "platform/File.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace Zandrel::platform {
namespace {

constexpr std::size_t kCopyChunkSize = 128 * 1024;

template <typename Call>
auto untilUninterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

/// Calls `readSome(rest, countSoFar)` until `buffer` is full or the file ends.
template <typename ReadSome>
std::optional<std::size_t> fill(ByteSpan buffer, ReadSome readSome) {
    std::size_t count = 0;
    while (count < buffer.size()) {
        const ssize_t got = untilUninterrupted([&] { return readSome(buffer.subspan(count), count); });
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    return count;
}

int flagsFor(File::Mode mode) {
    switch (mode) {
    case File::Mode::Read:
    case File::Mode::Inspect: return O_RDONLY;
    case File::Mode::Change: return O_RDWR;
    case File::Mode::Write: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::ReadWrite: return O_RDWR | O_CREAT;
    case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

int openDescriptor(const std::string& path, int flags, Privacy privacy) {
    const mode_t permissions = privacy == Privacy::OwnerOnly ? File::kOwnerOnlyPermissions : DEFFILEMODE;
    return untilUninterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, permissions); });
}

/// The system opens a directory for reading, and only the first read would fail.
bool refuseDirectory(const File& file) {
    const auto status = file.status();
    if (status && status->isDirectory())
        errno = EISDIR;
    return status && !status->isDirectory();
}

/// A device is shared with everybody else, so its mode is left alone.
bool closeToOthers(File& file) {
    const auto status = file.status();
    if (!status)
        return false;
    const bool isOpenToOthers = status->isFile() && (status->permissions & (S_IRWXG | S_IRWXO)) != 0;
    return !isOpenToOthers || file.setPermissions(File::kOwnerOnlyPermissions);
}

std::optional<std::uint64_t> moveTo(int descriptor, std::uint64_t offset, int origin) {
    const off_t position = ::lseek(descriptor, static_cast<off_t>(offset), origin);
    if (position < 0)
        return std::nullopt;
    return position;
}

timespec timespecOf(FILETIME time) {
    return {.tv_sec = time.unixSeconds(), .tv_nsec = time.nanoseconds()};
}

} // namespace

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        discard();
        m_descriptor = std::exchange(other.m_descriptor, kClosed);
    }
    return *this;
}

File File::open(std::string_view path, Mode mode, Privacy privacy) {
    const std::string native = nativePath(path);
    File file(openDescriptor(native, flagsFor(mode), privacy));
    if (!file && mode == Mode::Change && errno == EISDIR)
        return File(openDescriptor(native, O_RDONLY | O_DIRECTORY, privacy));
    if (file && mode == Mode::Read && !refuseDirectory(file))
        return {};
    if (file && privacy == Privacy::OwnerOnly && !closeToOthers(file))
        return {};
    return file;
}

std::optional<std::size_t> File::read(ByteSpan buffer) {
    return fill(buffer, [&](ByteSpan rest, std::size_t) { return ::read(m_descriptor, rest.data(), rest.size()); });
}

std::optional<std::size_t> File::readAt(std::uint64_t offset, ByteSpan buffer) const {
    return fill(buffer, [&](ByteSpan rest, std::size_t count) {
        return ::pread(m_descriptor, rest.data(), rest.size(), static_cast<off_t>(offset + count));
    });
}

std::size_t File::writeCounted(ByteView bytes) {
    ByteView rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = untilUninterrupted([&] { return ::write(m_descriptor, rest.data(), rest.size()); });
        if (written <= 0)
            break;
        rest = rest.subspan(static_cast<std::size_t>(written));
    }
    return bytes.size() - rest.size();
}

bool File::writeContentOf(const File& source) {
    std::vector<std::uint8_t> chunk(kCopyChunkSize);
    for (std::uint64_t offset = 0;; offset += chunk.size()) {
        const auto count = source.readAt(offset, chunk);
        if (!count || !write(ByteView(chunk).first(*count)))
            return false;
        if (*count < chunk.size())
            return true;
    }
}

bool File::seek(std::uint64_t offset) {
    return moveTo(m_descriptor, offset, SEEK_SET).has_value();
}

std::optional<std::uint64_t> File::seekToEnd() {
    return moveTo(m_descriptor, 0, SEEK_END);
}

std::optional<std::uint64_t> File::position() const {
    return moveTo(m_descriptor, 0, SEEK_CUR);
}

std::optional<std::uint64_t> File::size() const {
    const auto known = status();
    if (!known)
        return std::nullopt;
    return known->size;
}

bool File::isAt(std::string_view path) const {
    const auto own = status();
    const auto other = statusOf(path);
    return own && other && own->identity == other->identity;
}

bool File::resize(std::uint64_t newSize) {
    return untilUninterrupted([&] { return ::ftruncate(m_descriptor, static_cast<off_t>(newSize)); }) == 0;
}

bool File::setTimes(FILETIME lastAccess, FILETIME lastWrite) {
    const timespec times[] = {timespecOf(lastAccess), timespecOf(lastWrite)};
    return ::futimens(m_descriptor, times) == 0;
}

bool File::setPermissions(std::uint32_t permissions) {
    return ::fchmod(m_descriptor, permissions) == 0;
}

bool File::close() {
    // An interrupted close has still released the descriptor, so it is not tried again.
    return !isOpen() || ::close(std::exchange(m_descriptor, kClosed)) == 0 || errno == EINTR;
}

void File::discard() noexcept {
    if (!isOpen())
        return;
    const int reason = errno;
    ::close(std::exchange(m_descriptor, kClosed));
    errno = reason;
}

} // namespace Zandrel::platform
