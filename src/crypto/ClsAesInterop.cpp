#include "crypto/ClsAesInterop.h"

#include "crypto/cipher/BlowFish.h"
#include "crypto/cipher/CipherFactory.h"
#include "crypto/cipher/Rijndael2.h"

namespace Zandrel {

void ClsAesInterop::put_Password(const char* password) {
    m_password.setString(viewOf(password));
    if (!m_password.view().empty())
        m_key = SymmetricAlgorithm2::keyOfPassword(asBytes(m_password.view()));
}

void ClsAesInterop::SetKey(ByteView key) {
    m_key.setData(key);
    m_password.clear();
}

void ClsAesInterop::setUpKey(SymmetricAlgorithm2& cipher) const {
    cipher.setKeyLength(m_keyLength);
    cipher.setKey(m_key);
}

void ClsAesInterop::setUpAes(Rijndael2& cipher) const {
    setUpKey(cipher);
    if (m_ecbMode != 0)
        cipher.setEcbMode();
    cipher.setPaddingScheme(PaddingScheme{m_paddingScheme});
    cipher.setIv(m_iv.view());
}

void ClsAesInterop::EncryptBytes(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "EncryptBytes");
    encryptAes(in, out);
}

void ClsAesInterop::encryptAes(const DataBuffer& in, DataBuffer& out) const {
    Rijndael2 cipher;
    setUpAes(cipher);
    cipher.encryptToBuffer(in, out);
}

void ClsAesInterop::BlowfishEncrypt(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "BlowfishEncrypt");
    BlowFish cipher;
    setUpKey(cipher);
    cipher.encryptToBuffer(in, out);
}

bool ClsAesInterop::DecryptBytes(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "DecryptBytes");
    return decryptAes(in, out);
}

bool ClsAesInterop::decryptAes(const DataBuffer& in, DataBuffer& out) const {
    if (CryptHeader::begins(in.view()))
        return decryptFramed(in, out);
    Rijndael2 cipher;
    if (!hasWholeBlocks(in, cipher))
        return false;
    setUpAes(cipher);
    cipher.decryptToBuffer(in, out);
    return true;
}

bool ClsAesInterop::BlowfishDecrypt(const DataBuffer& in, DataBuffer& out) const {
    const auto context = LogContext::forOperation(m_log, "BlowfishDecrypt");
    if (CryptHeader::begins(in.view()))
        return decryptFramed(in, out);
    BlowFish cipher;
    if (!hasWholeBlocks(in, cipher))
        return false;
    setUpKey(cipher);
    cipher.decryptRaw(in, out);
    return true;
}

bool ClsAesInterop::decryptFramed(const DataBuffer& in, DataBuffer& out) const {
    CryptHeader header;
    header.readFrom(in.getData());
    const auto cipher = createCipher(header.cipher);
    if (!cipher)
        return m_log.fail("The header names an unknown cipher");
    DataBuffer data(in.view().subspan(CryptHeader::kSize));
    if (header.plainLength > data.getSize())
        return m_log.fail("The encrypted data is shorter than its header says");
    if (!hasWholeBlocks(data, *cipher))
        return false;

    cipher->setKeyLength(header.keyBits());
    cipher->setKey(m_key);
    cipher->decryptRaw(data, data);
    data.setSize(header.plainLength);
    out.takeFrom(data);
    return true;
}

bool ClsAesInterop::hasWholeBlocks(const DataBuffer& encrypted, const SymmetricAlgorithm2& cipher) const {
    return encrypted.getSize() % cipher.blockSize() == 0 || m_log.fail("The encrypted data ends in a partial block");
}

bool ClsAesInterop::EncryptFile(const char* inPath, const char* outPath) const {
    const auto context = LogContext::forOperation(m_log, "EncryptFile");
    DataBuffer data;
    if (!data.loadFileUtf8(inPath, m_log))
        return false;
    if (data.empty())
        return true;
    encryptAes(data, data);
    if (data.empty())
        return m_log.fail("The padding scheme leaves a partial block");
    return data.saveToFileUtf8(outPath, m_log);
}

bool ClsAesInterop::DecryptFile(const char* inPath, const char* outPath) const {
    const auto context = LogContext::forOperation(m_log, "DecryptFile");
    DataBuffer data;
    if (!data.loadFileUtf8(inPath, m_log))
        return false;
    return data.empty() || (decryptAes(data, data) && data.saveToFileUtf8(outPath, m_log));
}

} // namespace Zandrel
