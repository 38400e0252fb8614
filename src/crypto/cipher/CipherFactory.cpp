#include "crypto/cipher/CipherFactory.h"

#include "crypto/cipher/BlowFish.h"
#include "crypto/cipher/Rijndael2.h"
#include "crypto/cipher/TwoFish.h"

namespace Zandrel {

std::unique_ptr<SymmetricAlgorithm2> createCipher(CryptHeader::Cipher cipher) {
    switch (cipher) {
    case CryptHeader::Cipher::Aes: return std::make_unique<Rijndael2>();
    case CryptHeader::Cipher::Blowfish: return std::make_unique<BlowFish>();
    case CryptHeader::Cipher::Twofish: return std::make_unique<TwoFish>();
    default: return nullptr;
    }
}

} // namespace Zandrel
