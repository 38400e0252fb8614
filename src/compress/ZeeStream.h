#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zandrel {

class ZeeDeflateState;

/// Compresses one stream into raw deflate data (RFC 1951), step by step and in constant memory.
/// Point `nextIn` and `nextOut` at borrowed bytes and call `deflateStep`, which shortens both from the front. After the
/// last input, keep calling it with `finish` and fresh room until it reports `done`.
class ZeeStream {
public:
    /// Level 0 stores, 1 is the fastest and 9 the smallest. Any other number means 6.
    explicit ZeeStream(int level);
    ~ZeeStream();

    /// The search for matches stays that of the constructor's level. Level 0 has blocks stored wherever they can be.
    void setLevel(int level);

    /// Goes on until the input is used up or the output is full. `finish` says that no input follows `nextIn`.
    /// `done` tells whether the stream is complete and all of it has been handed out.
    /// False, with nothing changed, when there is no room, nothing to do, or when the final block has been begun and
    /// the call brings input or does not finish.
    [[nodiscard]] bool deflateStep(bool finish, bool& done);

    std::size_t availIn() const { return nextIn.size(); }
    std::size_t availOut() const { return nextOut.size(); }

    /// The bytes taken and handed out since construction.
    std::uint64_t totalIn() const { return m_totalIn; }
    std::uint64_t totalOut() const { return m_totalOut; }

    ByteView nextIn;  ///< the input that has not been taken yet
    ByteSpan nextOut; ///< the room that is left for output

private:
    bool canStep(bool finish) const;
    bool flushPending();

    std::unique_ptr<ZeeDeflateState> m_state;
    std::uint64_t m_totalIn = 0;
    std::uint64_t m_totalOut = 0;
    bool m_filledOutput = false; ///< the last step used all its room, so its caller has reason to ask for more
};

} // namespace Zandrel
