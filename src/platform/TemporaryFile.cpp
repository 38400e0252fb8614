#include "platform/TemporaryFile.h"

#include "platform/Paths.h"
#include "platform/SystemRandom.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <tuple>

namespace Zandrel::platform {
namespace {

constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomCharacters = 4;
constexpr int kMaxAttempts = 10'000;

/// A dot name, which keeps a half-written replacement out of casual sight.
constexpr std::string_view kReplacementPrefix = ".new.tmp";

std::string randomName(std::string_view prefix) {
    if (prefix.empty())
        prefix = "x";
    const std::size_t dot = prefix.rfind('.');
    std::string name(prefix.substr(0, dot));
    name += '_';
    std::uint32_t draws[kRandomCharacters];
    fillRandom({reinterpret_cast<std::uint8_t*>(draws), sizeof draws});
    for (const std::uint32_t draw : draws)
        name += kNameCharacters[draw % kNameCharacters.size()];
    name += dot == std::string_view::npos ? ".tmp" : prefix.substr(dot);
    return name;
}

/// Where the content must go for `target` to show it: through symbolic links, if it exists.
std::string destinationOf(std::string_view target) {
    return resolvedPath(target).value_or(nativePath(target));
}

/// Asks the file system, since reading the umask means changing it for every thread.
std::optional<std::uint32_t> ordinaryPermissionsNextTo(const std::string& ownPath) {
    const std::string probePath = ownPath + '~';
    const File probe = File::open(probePath, File::Mode::CreateNew);
    if (!probe)
        return std::nullopt;
    ::unlink(probePath.c_str());
    const auto status = probe.status();
    return status ? std::optional(status->permissions) : std::nullopt;
}

} // namespace

std::optional<TemporaryFile> TemporaryFile::create(std::string_view directory, std::string_view prefix) {
    const auto home = resolvedPath(directory.empty() ? "." : directory);
    if (!home)
        return std::nullopt;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        std::string path = nativePath(joinPath(*home, randomName(prefix)));
        if (File file = File::open(path, File::Mode::CreateNew, Privacy::OwnerOnly))
            return TemporaryFile(std::move(path), std::move(file));
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

std::optional<TemporaryFile> TemporaryFile::createBeside(std::string_view target) {
    if (const auto status = statusOf(target); status && !status->isFile())
        return create(temporaryDirectory(), kReplacementPrefix);
    return create(directoryOf(destinationOf(target)), kReplacementPrefix);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_file(std::move(other.m_file)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
        m_file = std::move(other.m_file);
    }
    return *this;
}

std::string TemporaryFile::keep() {
    m_file = {};
    return std::exchange(m_path, {});
}

bool TemporaryFile::replace(std::string_view target, Privacy privacy) {
    if (!m_file.close())
        return false;
    const auto existing = statusOf(target);
    if (existing && !existing->isFile()) {
        File device = File::open(target, File::Mode::Write);
        return device && copyInto(device);
    }

    const std::string destination = destinationOf(target);
    if (existing && ::faccessat(AT_FDCWD, destination.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::optional<std::uint32_t> permissions;
    if (privacy == Privacy::Ordinary)
        permissions = existing ? existing->permissions : ordinaryPermissionsNextTo(m_path);
    if (renameTo(destination, permissions))
        return true;
    if (errno != EXDEV)
        return false;

    auto beside = createBeside(destination);
    return beside && copyInto(beside->m_file) && beside->renameTo(destination, permissions);
}

bool TemporaryFile::renameTo(const std::string& target, std::optional<std::uint32_t> permissions) {
    // The mode is widened only once the file has left the temporary directory, and by handle, not by name.
    File own = File::open(m_path, File::Mode::Read);
    if (!own || std::rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    m_path.clear();
    if (permissions)
        std::ignore = own.setPermissions(*permissions); // Some file systems have no modes.
    return true;
}

bool TemporaryFile::copyInto(File& target) const {
    const File source = File::open(m_path, File::Mode::Read);
    return source && target.writeContentOf(source) && target.close();
}

void TemporaryFile::remove() noexcept {
    if (m_path.empty())
        return;
    const int reason = errno;
    ::unlink(m_path.c_str());
    errno = reason;
}

} // namespace Zandrel::platform
