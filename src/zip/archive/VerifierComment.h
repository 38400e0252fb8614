#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The comment of an archive in a whole-data mode, by which a password is tested before anything is extracted:
/// a notice for people, and then a known text, encrypted, as base64 in brackets.
namespace Zandrel::verifierComment {

enum class Verdict { Accepted, Malformed, WrongPassword };

std::optional<std::string> make(const char* password);

/// Whether the comment begins as such a comment does.
bool announcesEncryption(std::string_view comment);

/// Any other comment, and one without an opening bracket, accepts every password.
/// `keyLength` is tried after the three usual ones.
Verdict check(std::string_view comment, const char* password, std::uint32_t keyLength);

} // namespace Zandrel::verifierComment
