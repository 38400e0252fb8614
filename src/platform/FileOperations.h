#pragma once

#include "platform/Bytes.h"
#include "platform/File.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// Operations on whole files by name. Every failure leaves its reason as the thread's last error.
namespace Zandrel::platform {

/// The whole content of a file, read to its end.
std::optional<std::string> readFile(std::string_view path);

/// Writes beside `path` and renames, so that readers see the old content or the new, and a failure changes nothing.
[[nodiscard]] bool replaceFile(std::string_view path, ByteView content, Privacy privacy = Privacy::Ordinary);

/// The copy takes the source's mode and times. Fails, with nothing changed, when both paths lead to one file.
[[nodiscard]] bool copyFile(std::string_view from, std::string_view to, bool failIfExists);

/// Fails when `to` exists. Files move across file systems too, directories only within one.
[[nodiscard]] bool moveFile(std::string_view from, std::string_view to);

/// Removes a file, or a symbolic link itself.
[[nodiscard]] bool removeFile(std::string_view path);

/// Only `attribute::kReadOnly` has an effect, and none on a directory, which must stay open to new files.
[[nodiscard]] bool setAttributes(std::string_view path, std::uint32_t attributes);

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

/// A stream of the C library that closes itself.
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

/// As `std::fopen`, but null for a directory. Line ends are never translated.
Stream openStream(std::string_view path, std::string_view mode);

} // namespace Zandrel::platform
