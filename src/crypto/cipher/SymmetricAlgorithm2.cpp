#include "crypto/cipher/SymmetricAlgorithm2.h"

#include "base/Md5.h"
#include "base/RoundUp.h"
#include "charset/Charset.h"
#include "charset/ContentCoding.h"
#include "crypto/CipherData.h"
#include "foundation/XString.h"

#include <mutex>

namespace Zandrel {
namespace {

constexpr std::size_t kMaxKeySize = 64;

struct PasswordSetting {
    std::mutex mutex;
    std::string text = "quenbor";
};

PasswordSetting& defaultPasswordSetting() {
    static PasswordSetting setting;
    return setting;
}

/// Fills `out` with as much of `in` as fits, and then with zeros. The two may be one place.
void copyAndZeroRest(ByteView in, ByteSpan out) {
    const std::size_t count = std::min(in.size(), out.size());
    if (in.data() != out.data())
        std::copy_n(in.begin(), count, out.begin());
    std::ranges::fill(out.subspan(count), 0);
}

} // namespace

SymmetricAlgorithm2::SymmetricAlgorithm2(const Traits& traits)
    : m_traits(traits), m_key(keyOfPassword(asBytes(defaultPassword()))), m_keyBits(traits.defaultKeyBits) {}

// The key

std::string SymmetricAlgorithm2::defaultPassword() {
    PasswordSetting& setting = defaultPasswordSetting();
    const std::lock_guard lock(setting.mutex);
    return setting.text;
}

void SymmetricAlgorithm2::setDefaultPassword(std::string_view password) {
    PasswordSetting& setting = defaultPasswordSetting();
    const std::lock_guard lock(setting.mutex);
    setting.text = password;
}

DataBuffer SymmetricAlgorithm2::keyOfPassword(ByteView password) {
    DataBuffer key(Md5::of(password));
    key.append(Md5::of(asBytes(ContentCoding::encodeBase64NoCrlfAlloc(password))));
    return key;
}

void SymmetricAlgorithm2::setPassword(const char* password) {
    if (password)
        setPasswordString(password);
}

void SymmetricAlgorithm2::setPasswordString(const char* password) {
    setPasswordBytes(DataBuffer(viewOf(password)));
}

void SymmetricAlgorithm2::setPasswordText(const XString& password, int codePage) {
    Charset charset;
    charset.setByCodePage(codePage);
    DataBuffer bytes;
    password.getConverted(charset, bytes);
    setPasswordBytes(bytes);
}

// Settings

void SymmetricAlgorithm2::getSettings(CryptHeader& record) const {
    record = {.cipher = m_traits.cipher, .keyLength = static_cast<std::uint32_t>(m_keyBits)};
}

void SymmetricAlgorithm2::applySettings(const CryptHeader& record) {
    setKeyLength(record.keyBits());
    if (record.chainingMode == CryptHeader::kEcbMode)
        setEcbMode();
    else
        setCbcMode();
}

void SymmetricAlgorithm2::loadIv(ByteView iv) {
    copyAndZeroRest(iv, m_iv);
}

// Whole messages

void SymmetricAlgorithm2::startMessage(Direction direction) {
    std::array<std::uint8_t, kMaxKeySize> key;
    copyAndZeroRest(m_key.view(), key);
    keySetup(ByteView(key).first(m_keyBits / 8), direction);
    m_direction = direction;
}

void SymmetricAlgorithm2::encryptMessage(const DataBuffer& in, PaddingScheme padding, DataBuffer& out) {
    startMessage(Direction::Encrypt);
    encryptPiece(in, padding, out);
}

void SymmetricAlgorithm2::decryptMessage(const DataBuffer& in, PaddingScheme padding, DataBuffer& out) {
    startMessage(Direction::Decrypt);
    CipherBlock chain = m_iv;
    decryptPiece(in, padding, chain, out);
}

DataBuffer SymmetricAlgorithm2::encryptBuffer(const DataBuffer& in) {
    DataBuffer out;
    if (!in.empty())
        encryptMessage(in, m_padding, out);
    return out;
}

DataBuffer SymmetricAlgorithm2::decryptBuffer(const DataBuffer& in) {
    DataBuffer out;
    decryptMessage(in, m_padding, out);
    return out;
}

std::uint64_t SymmetricAlgorithm2::decryptRaw(const DataBuffer& in, DataBuffer& out) {
    if (!in.empty())
        decryptMessage(in, kNoPadding, out);
    return wholeBlockBits(in.getSize());
}

// Only the tail is copied to be padded; all before it goes straight from the input to the output.
void SymmetricAlgorithm2::encryptPiece(const DataBuffer& in, PaddingScheme padding, DataBuffer& out) {
    const std::size_t bodySize = in.getSize() - in.getSize() % sizeof(CipherBlock);
    DataBuffer tail(in.view().subspan(bodySize));
    tail.appendPadding(padding);
    while (m_traits.fillsPartialBlock && tail.getSize() % blockSize() != 0)
        tail.appendChar(0);
    if (tail.getSize() % blockSize() != 0) {
        out.clear();
        return;
    }

    out.ensureCapacity(bodySize + tail.getSize());
    CipherBlock chain = m_iv;
    transform(Direction::Encrypt, in.view().first(bodySize), out.getData(), chain);
    transform(Direction::Encrypt, tail.view(), out.getData() + bodySize, chain);
    out.setSize(bodySize + tail.getSize());
}

void SymmetricAlgorithm2::decryptPiece(const DataBuffer& in, PaddingScheme padding, CipherBlock& chain,
                                       DataBuffer& out) {
    out.ensureCapacity(in.getSize());
    out.setSize(in.getSize());
    transform(Direction::Decrypt, in.view(), out.getData(), chain);
    std::ranges::fill(out.span().last(in.getSize() % blockSize()), 0);
    out.removePadding(padding);
}

// Containers

bool SymmetricAlgorithm2::encryptCipherData(const CipherData& in, CipherData& out) {
    return transformData(Direction::Encrypt, in, out);
}

bool SymmetricAlgorithm2::decryptCipherData(const CipherData& in, CipherData& out) {
    return transformData(Direction::Decrypt, in, out);
}

bool SymmetricAlgorithm2::encryptCipherDataInto(const CipherData& in, CipherData& out) {
    return transformDataInto(Direction::Encrypt, in, out);
}

bool SymmetricAlgorithm2::decryptCipherDataInto(const CipherData& in, CipherData& out) {
    return transformDataInto(Direction::Decrypt, in, out);
}

bool SymmetricAlgorithm2::skips(const CipherData& data) const {
    return m_traits.skipsUnusedData && data.getLength() == 0;
}

bool SymmetricAlgorithm2::transformData(Direction direction, const CipherData& in, CipherData& out) {
    CipherData result;
    if (!skips(in))
        result.allocate(in.bytes().size());
    const bool done = transformDataInto(direction, in, result);
    out = std::move(result);
    return done;
}

bool SymmetricAlgorithm2::transformDataInto(Direction direction, const CipherData& in, CipherData& out) {
    if (skips(in))
        return true;
    const ByteView source = in.bytes();
    const bool encrypts = direction == Direction::Encrypt;
    const std::size_t size = encrypts ? roundUp(source.size(), blockSize()) : source.size();
    if (out.bytes().size() < size) {
        out.setLength(0);
        return false;
    }

    // A partial block is completed with zeros to be encrypted, and decrypts to zeros.
    const ByteSpan target = out.bytes().first(size);
    copyAndZeroRest(source.first(std::min(source.size(), size - size % blockSize())), target);
    startMessage(direction);
    CipherBlock chain = m_iv;
    transform(direction, target, target.data(), chain);
    out.setLength(in.getLength());
    return true;
}

// Chunks

DataBuffer SymmetricAlgorithm2::encryptFirstChunk(const DataBuffer& in) {
    DataBuffer out;
    encryptMessage(in, kNoPadding, out);
    return out;
}

DataBuffer SymmetricAlgorithm2::encryptNextChunk(const DataBuffer& in, const DataBuffer& iv) {
    return encryptLaterChunk(in, iv, kNoPadding);
}

DataBuffer SymmetricAlgorithm2::encryptLastChunk(const DataBuffer& in, const DataBuffer& iv) {
    return encryptLaterChunk(in, iv, m_padding);
}

DataBuffer SymmetricAlgorithm2::encryptLaterChunk(const DataBuffer& in, const DataBuffer& iv, PaddingScheme padding) {
    DataBuffer out;
    if (!in.empty() && isKeyedFor(Direction::Encrypt)) {
        loadIv(iv.view());
        encryptPiece(in, padding, out);
    }
    return out;
}

DataBuffer SymmetricAlgorithm2::decryptFirstChunk(const DataBuffer& in, CipherBlock& chain) {
    startMessage(Direction::Decrypt);
    if (m_chains)
        chain = m_iv;
    return decryptNextChunk(in, chain);
}

DataBuffer SymmetricAlgorithm2::decryptNextChunk(const DataBuffer& in, CipherBlock& chain) {
    return decryptLaterChunk(in, chain, kNoPadding);
}

DataBuffer SymmetricAlgorithm2::decryptLastChunk(const DataBuffer& in, CipherBlock& chain) {
    return decryptLaterChunk(in, chain, m_padding);
}

DataBuffer SymmetricAlgorithm2::decryptLaterChunk(const DataBuffer& in, CipherBlock& chain, PaddingScheme padding) {
    DataBuffer out;
    if (isKeyedFor(Direction::Decrypt))
        decryptPiece(in, padding, chain, out);
    return out;
}

} // namespace Zandrel
