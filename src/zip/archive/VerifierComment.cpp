#include "zip/archive/VerifierComment.h"

#include "charset/ContentCoding.h"
#include "crypto/EasyCrypt.h"
#include "zip/format/AgreedValues.h"

namespace Zandrel::verifierComment {
namespace {

constexpr auto kAlgorithm = EasyCrypt::Algorithm::Blowfish;
constexpr int kWrittenKeyLength = 256;

} // namespace

std::optional<std::string> make(const char* password) {
    DataBuffer encrypted;
    if (!EasyCrypt::encryptBytes(kAlgorithm, kWrittenKeyLength, password, asBytes(agreed::kEncryptedZipCheckText),
                                 encrypted))
        return std::nullopt;
    return std::string(agreed::kEncryptedZipNotice) + "  [" + ContentCoding::encodeBase64NoCrlfAlloc(encrypted.view()) +
           ']';
}

bool announcesEncryption(std::string_view comment) {
    return comment.starts_with(agreed::kEncryptedZipNotice) || comment.starts_with(agreed::kEncryptedZipMarker);
}

Verdict check(std::string_view comment, const char* password, std::uint32_t keyLength) {
    const std::size_t open = comment.find('[');
    if (!announcesEncryption(comment) || open == std::string_view::npos)
        return Verdict::Accepted;
    const std::size_t close = comment.find(']', open);
    if (close == std::string_view::npos)
        return Verdict::Malformed;

    // The lenient decoder gives nothing only for a text that holds no digit before its first `=`.
    const std::string encrypted = ContentCoding::decodeBase64(comment.substr(open + 1, close - open - 1));
    if (encrypted.empty())
        return Verdict::Malformed;
    for (const int bits : {kWrittenKeyLength, 128, 192, static_cast<int>(keyLength)}) {
        DataBuffer plain;
        if (EasyCrypt::decryptBytes(kAlgorithm, bits, password, asBytes(encrypted), plain) &&
            plain.text() == agreed::kEncryptedZipCheckText)
            return Verdict::Accepted;
    }
    return Verdict::WrongPassword;
}

} // namespace Zandrel::verifierComment
