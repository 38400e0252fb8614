#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// The values by which a reader, or the stub of a self-extractor, recognises what we wrote and tests a password.
/// None is a secret. Changing one makes the files that were written with it unreadable.
namespace Zandrel::agreed {

// The comment of an archive whose whole data are encrypted. It begins with the notice, or else with the marker.

constexpr std::string_view kEncryptedZipNotice = "This archive is encrypted, and needs a password to be extracted.";
constexpr std::string_view kEncryptedZipMarker = "Encrypted archive:";
constexpr std::string_view kEncryptedZipCheckText = "The password of this zip is good";
static_assert(kEncryptedZipNotice.find('[') == std::string_view::npos && kEncryptedZipCheckText.size() == 32);

// The key record of an encrypted self-extractor

constexpr std::string_view kSelfExtractorCheckText = "This password opens the files.";
static_assert(kSelfExtractorCheckText.size() == 30);

// The simple archive

constexpr std::array<std::uint32_t, 2> kSimpleArchiveSignature = {0x9A5C17E3, 0x41D8B62F};
constexpr std::string_view kSimpleArchiveCheckText = "open";
constexpr char kSimpleArchiveKeySuffix = '+'; ///< follows the password for the second half of a long key

} // namespace Zandrel::agreed
