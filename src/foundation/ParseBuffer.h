#pragma once

#include "platform/Bytes.h"

#include <string>
#include <string_view>

namespace Zandrel {

class StringBuffer;

/// A receive buffer: bytes are appended as they arrive, and pieces that end with a delimiter are taken off the front.
/// Asking for the same delimiter after every `append` costs linear time in all.
class ParseBuffer {
public:
    void append(ByteView bytes);

    /// Moves the data through the first `delimiter` into `out`, or with `onlyAtEnd` all the data when it ends with
    /// `delimiter`. Otherwise, and for an empty delimiter, gives false and takes nothing. `out` is cleared first.
    [[nodiscard]] bool extractThroughDelimiter(std::string_view delimiter, bool onlyAtEnd, StringBuffer& out);

    /// Moves all the data into `out`, which is cleared first.
    void extractAll(StringBuffer& out);

    void clear();

    /// The bytes held, valid until the next change.
    std::string_view text() const { return std::string_view(m_data).substr(m_taken); }

private:
    std::size_t find(std::string_view delimiter);
    void consume(std::size_t count);

    std::string m_data;
    std::size_t m_taken = 0; ///< how many bytes at the front of `m_data` are gone already

    /// `m_sought` starts nowhere in the first `m_searched` bytes of `text()`.
    std::string m_sought;
    std::size_t m_searched = 0;
};

} // namespace Zandrel
