/*
 * Decrypts in a buffer of its own, because the input is a read-only view.
 */
#include "compress/pipeline/ZipDecodeProcessor.h"

#include "compress/pipeline/PwdProtect.h"

namespace Zandrel {

ZipDecodeProcessor::Portion ZipDecodeProcessor::transform(ByteView input, bool /*isLast*/, std::size_t room) {
    m_decrypted.clear();
    // With 100 bytes of input and room for 64, it reports 64 as taken.
    m_decrypted.append(input.first(std::min(input.size(), room)));
    if (m_cipher)
        m_cipher->decrypt(m_decrypted.span());
    return {m_decrypted.getSize(), m_decrypted.view()};
}

} // namespace Zandrel
