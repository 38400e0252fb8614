#include "compress/pipeline/DecryptingSource.h"

namespace Zandrel {

bool DecryptingSource::readSource(ByteSpan buffer, std::size_t& got) {
    if ((m_stopper && m_stopper->abortRequested()) || !m_encrypted.readSome(buffer, got)) {
        got = 0;
        setReadError(true);
        return false;
    }
    m_cipher.decrypt(buffer.first(got));
    countDelivered(got);
    return true;
}

} // namespace Zandrel
