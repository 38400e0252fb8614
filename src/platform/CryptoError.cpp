/*
 * Turns the error numbers for keys, certificates and messages into fixed English texts, which
 * callers need not free.
 */
#include "platform/CryptoError.h"

namespace Zandrel::platform {

const char* describe(CryptoError error) {
    // There is no default case, so a compiler can warn when a new enumerator lacks its text.
    switch (error) {
    case CryptoError::BadData: return "The data is damaged or too large";
    case CryptoError::BadSignature: return "The signature does not match";
    case CryptoError::BadAlgorithm: return "The algorithm is not available";
    case CryptoError::NoKeySet: return "The key container does not exist";
    case CryptoError::NoProvider: return "The provider does not exist";
    case CryptoError::Failed: return "The key cannot be used for this operation";
    case CryptoError::WrongMessageType: return "The message is of another type";
    case CryptoError::NotFound: return "The certificate was not found";
    case CryptoError::Exists: return "It exists already";
    case CryptoError::NoPrivateKey: return "The certificate's private key was not found";
    case CryptoError::NoRecipient: return "No certificate of a recipient was found";
    case CryptoError::NoSigner: return "The message has no such signer";
    case CryptoError::BadEncoding: return "The encoding is not valid";
    case CryptoError::None: break;
    }
    // Reached for `None`, and for a number cast to the type that matches no enumerator; the result
    // is never null.
    return "";
}

} // namespace Zandrel::platform
