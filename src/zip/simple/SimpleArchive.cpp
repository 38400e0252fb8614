// What the writer and the reader share.

#include "zip/simple/SimpleArchive.h"

#include "base/Md5.h"
#include "zip/format/AgreedValues.h"

namespace Zandrel {

/// The cipher takes as much of the key as its length asks for.
void SimpleArchive::setUpCipher() {
    const std::string password(m_password.view());
    DataBuffer key;
    key.append(Md5::of(asBytes(password)));
    key.append(Md5::of(asBytes(password + agreed::kSimpleArchiveKeySuffix)));
    m_cipher.setKeyLength(static_cast<int>(m_keyLength));
    m_cipher.setCbcMode();
    m_cipher.setKey(key);
}

} // namespace Zandrel
