#pragma once

#include "charset/EncodingTable.h"
#include "charset/ErrorPolicy.h"

#include <array>

namespace Zandrel {

class DataBuffer;

/// One conversion between two encodings that have a codec: UTF-8, UTF-16LE, GB18030 and the pages with tables.
///
/// The text passes through a small block of UTF-16 units, which stays in the processor's cache. The block is emptied
/// before an error action writes, so its bytes reach the output in their place without passing through the encoder.
class Transcoder {
public:
    struct Losses {
        bool undecodable = false; ///< bytes that are no character of the source
        bool unencodable = false; ///< characters that the target lacks
    };

    static bool supports(int codePage);

    /// Both pages must be supported. Borrows `policy` and `out`.
    Transcoder(int fromCodePage, int toCodePage, const ErrorPolicy& policy, DataBuffer& out);

    /// Appends the conversion of a whole text.
    Losses run(ByteView bytes);

private:
    static constexpr std::size_t kBlockSize = 2048;

    void encodeWholeCharacters();
    void encodePending();

    /// Gives the number of bytes that it has dealt with.
    std::size_t onDecodeError(ByteView bytes);
    void onEncodeError(std::u16string_view character);
    void writeReplacement(ByteView offending);
    void retry(int fromCodePage, ByteView offending);

    int m_fromCodePage;
    int m_toCodePage;
    EncodingTable m_fromTable;
    EncodingTable m_toTable;
    const ErrorPolicy& m_policy;
    DataBuffer& m_out;
    Losses m_losses;
    std::size_t m_pendingCount = 0;
    std::array<char16_t, kBlockSize> m_pending;
};

} // namespace Zandrel
