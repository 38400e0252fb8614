#pragma once

#include "charset/CodePages.h"
#include "platform/Bytes.h"

#include <string>

namespace Zandrel {

class DataBuffer;

/// Converts text between any two supported code pages, by way of UTF-16. Cheap to build; used by one thread at a time.
///
/// Every conversion appends to `out`, which must not hold the input. What cannot be converted is dropped and the rest
/// still arrives, so callers that accept a loss ignore the result. It is false when a code page or name is not
/// supported, when the target lacks a character, and when undefined bytes are converted to UTF-16 or UTF-7.
/// Invalid UTF-8 is dropped without a report: `isValidUtf8` finds it.
class EncodingConvert {
public:
    /// What is written in place of a character that cannot be converted.
    enum class ErrorAction {
        Drop = 0,
        Substitute = 1,   ///< the bytes given to `setErrorBytes`
        HexReference = 2, ///< "&#x", the offending bytes in hexadecimal, ";"
        AltCodePage = 6,  ///< the character in the page given to `setAltCodePage`
        PassThrough = 7,  ///< the offending bytes themselves
    };

    /// Equal code pages copy the bytes unseen. Otherwise a byte-order mark at the start is obeyed and removed.
    bool convert(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out);

    /// As `convert`, after the byte-order mark of a UTF-8 or UTF-16 target.
    bool convertWithBom(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out);

    bool convertByNames(const char* fromName, const char* toName, ByteView bytes, DataBuffer& out);
    bool convertFromName(const char* fromName, int toCodePage, ByteView bytes, DataBuffer& out);
    bool convertToName(int fromCodePage, const char* toName, ByteView bytes, DataBuffer& out);

    bool convertFromAnsi(int toCodePage, ByteView bytes, DataBuffer& out);
    bool convertToAnsi(int fromCodePage, ByteView bytes, DataBuffer& out);
    bool convertFromOem(int toCodePage, ByteView bytes, DataBuffer& out);
    bool convertToOem(int fromCodePage, ByteView bytes, DataBuffer& out);

    void setErrorAction(ErrorAction action) { m_errorAction = action; }

    /// `codepage::kNone` stands for the target of the conversion under way.
    void setAltCodePage(int codePage) { m_altCodePage = codePage; }

    /// Keeps at most 100 bytes.
    void setErrorBytes(ByteView bytes);

private:
    ErrorAction m_errorAction = ErrorAction::Drop;
    int m_altCodePage = codepage::kNone;
    std::string m_errorBytes;
};

} // namespace Zandrel
