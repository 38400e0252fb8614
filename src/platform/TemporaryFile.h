#pragma once

#include "platform/File.h"

#include <optional>
#include <string>
#include <string_view>

namespace Zandrel::platform {

/// A new file that only its owner may read. It is removed when the object goes, unless `keep` or `replace` took it.
/// Every failure leaves its reason as the thread's last error.
class TemporaryFile {
public:
    /// Creates "base_XXXX.ext" for the prefix "base.ext", with four random letters or digits. The base of an empty
    /// prefix is "x", and the extension of a prefix without one is ".tmp". An empty directory is the current one.
    static std::optional<TemporaryFile> create(std::string_view directory, std::string_view prefix);

    /// Creates one in the place from which it can `replace(target)` by a mere rename.
    static std::optional<TemporaryFile> createBeside(std::string_view target);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    ~TemporaryFile() { remove(); }

    /// From the root, so that it outlasts a change of the current directory.
    const std::string& path() const { return m_path; }

    /// Open to read and write. It may be closed or moved away, and the file opened again by its path.
    File& file() { return m_file; }

    /// Closes the file and leaves it on disk, for the caller to remove. Gives its path.
    std::string keep();

    /// Closes the file and makes it `target` in one step, on any file system; after a failure `target` is as it was.
    /// Fails for a target that may not be written. A symbolic link is followed, and a device is written to.
    [[nodiscard]] bool replace(std::string_view target, Privacy privacy = Privacy::Ordinary);

private:
    TemporaryFile(std::string path, File file) : m_path(std::move(path)), m_file(std::move(file)) {}

    bool renameTo(const std::string& target, std::optional<std::uint32_t> permissions);
    bool copyInto(File& target) const;
    void remove() noexcept;

    std::string m_path;
    File m_file;
};

} // namespace Zandrel::platform
