/*
 * Decrypts each input through ClsAesInterop, then repeats the work by hand with the header parser
 * and a cipher from the factory, and compares the outcomes.
 */
#include "Require.h"
#include "base/LogBase.h"
#include "crypto/CipherData.h"
#include "crypto/ClsAesInterop.h"
#include "crypto/cipher/CipherFactory.h"

using namespace Zandrel;

/// The strict decryption must succeed exactly on sound frames, and then agree with the lenient loader and ciphers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const DataBuffer input(ByteView(bytes, size));
    ClsAesInterop aes;
    aes.put_Password("secret");
    DataBuffer plain;
    const bool decrypted = aes.DecryptBytes(input, plain);

    LogNull log;
    CryptHeader header;
    CipherData data;
    if (!data.loadWithHeader(input, header, log)) {
        // Without a header, only whole blocks count: 24 bytes must fail here but pass for
        // Blowfish, whose blocks have 8 bytes.
        require(decrypted == (size % 16 == 0) && plain.getSize() <= size);
        require(aes.BlowfishDecrypt(input, plain) == (size % 8 == 0));
        return 0;
    }

    std::array<std::uint8_t, CryptHeader::kSize> written;
    header.writeTo(written.data());
    // Writing the parsed header back must reproduce the start of the input, so parsing loses
    // nothing.
    require(input.text().starts_with(asText(written)));

    const auto cipher = createCipher(header.cipher);
    require(decrypted == (cipher && data.getSize() % cipher->blockSize() == 0 && data.getLength() <= data.getSize()));
    if (!cipher)
        return 0;
    cipher->setKeyLength(header.keyBits());
    cipher->setPassword("secret");
    require(cipher->decryptCipherData(data, data));
    // The cipher's output may be longer than the plain text, so only plainLength bytes are
    // compared, and only after a strict success.
    require(!decrypted || plain.text() == asText(data.bytes().first(header.plainLength)));
    return 0;
}
