#pragma once

#include "platform/Bytes.h"
#include "platform/FileStatus.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace Zandrel::platform {

/// Who may read a file that is written.
enum class Privacy {
    Ordinary, ///< a new file takes 0666 less the umask, an existing one keeps its mode
    OwnerOnly ///< 0600, for a new file and an existing one alike
};

/// An open file, which closes itself and is not inherited by child programs.
/// Every failure leaves its reason as the thread's last error. Every operation on a closed file fails.
class File {
public:
    enum class Mode {
        Read,      ///< an existing file
        Inspect,   ///< an existing file or directory, for its status
        Change,    ///< an existing file (to read and write) or directory, such as for `setTimes`
        Write,     ///< created, or cut to length 0
        ReadWrite, ///< created if missing; the position starts at 0
        Append,    ///< created if missing; every write goes to the end
        CreateNew, ///< to read and write; fails if the name is taken, even by a dangling link
    };

    static constexpr std::uint32_t kOwnerOnlyPermissions = 0600;

    /// A closed file.
    File() = default;
    File(File&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, kClosed)) {}
    File& operator=(File&& other) noexcept;
    ~File() { discard(); }

    /// A closed file on failure.
    [[nodiscard]] static File open(std::string_view path, Mode mode, Privacy privacy = Privacy::Ordinary);

    bool isOpen() const { return m_descriptor != kClosed; }
    explicit operator bool() const { return isOpen(); }

    /// Fills `buffer` from the position and gives the count, which falls short only at the end of the file.
    [[nodiscard]] std::optional<std::size_t> read(ByteSpan buffer);

    /// As `read`, from `offset`, leaving the position alone.
    [[nodiscard]] std::optional<std::size_t> readAt(std::uint64_t offset, ByteSpan buffer) const;

    /// True when all the bytes were written.
    [[nodiscard]] bool write(ByteView bytes) { return writeCounted(bytes) == bytes.size(); }

    /// As `write`, but gives the count, which falls short only on failure.
    [[nodiscard]] std::size_t writeCounted(ByteView bytes);

    /// Writes the whole content of `source`, whatever its position.
    [[nodiscard]] bool writeContentOf(const File& source);

    [[nodiscard]] bool seek(std::uint64_t offset);

    /// Gives the new position.
    [[nodiscard]] std::optional<std::uint64_t> seekToEnd();

    std::optional<std::uint64_t> position() const;
    std::optional<std::uint64_t> size() const;
    std::optional<FileStatus> status() const { return statusOfDescriptor(m_descriptor); }

    /// Whether `path` leads to this very file.
    bool isAt(std::string_view path) const;

    /// Cuts or extends the file, leaving the position alone.
    [[nodiscard]] bool resize(std::uint64_t newSize);

    /// The creation time cannot be set.
    [[nodiscard]] bool setTimes(FILETIME lastAccess, FILETIME lastWrite);

    [[nodiscard]] bool setPermissions(std::uint32_t permissions);

    /// False when written bytes turn out to be lost, so a writer closes by hand. True for a closed file.
    [[nodiscard]] bool close();

private:
    friend class MappedFile;

    static constexpr int kClosed = -1;

    explicit File(int descriptor) : m_descriptor(descriptor) {}

    /// Closes without touching the last error, which a caller may be about to report.
    void discard() noexcept;

    int m_descriptor = kClosed;
};

} // namespace Zandrel::platform
