/*
 * Encrypts the portions of an entry with one continuous key stream, in a buffer that each call
 * refills.
 */
#include "compress/pipeline/StageCipher.h"

#include "compress/pipeline/ZipCryptParams.h"

namespace Zandrel {

ByteView StageCipher::apply(ByteView portion, const ZipCryptParams& params) {
    if (portion.empty() || !params.usesTraditionalCipher())
        return portion;

    m_encrypted.clear();
    if (!std::exchange(m_started, true)) {
        PwdProtect::Header header;
        m_cipher.setPassword(params.password.getString());
        m_cipher.makeEncryptionHeader(params.pwdCheckValue, header);
        m_encrypted.append(header);
    }
    m_encrypted.append(portion);
    // The header is already encrypted and has moved the keys on, so only the portion may pass: 100
    // first bytes come out as 112.
    m_cipher.encrypt(m_encrypted.span().last(portion.size()));
    return m_encrypted.view();
}

} // namespace Zandrel
