#pragma once

#include "charset/CodePages.h"
#include "charset/ErrorPolicy.h"
#include "platform/Bytes.h"

namespace Zandrel {

class BSTR;
class DataBuffer;
class StringBuffer;

/// Converts text between any two supported code pages, by way of UTF-16. It holds only its settings.
///
/// Every conversion appends to `out`, which must not hold the input. What cannot be converted is dropped and the rest
/// still arrives, so callers that accept a loss ignore the result; a UTF-7 or UTF-32 target alone gets nothing of a
/// text that could not be read whole. It is false when a code page or name is not supported, when the target lacks a
/// character, when undefined bytes are converted to UTF-16 or UTF-7, and when ISO-2022-JP or GB18030 text holds what is
/// no character of it. Other invalid input is mostly dropped without a report: `isValidUtf8` finds it in UTF-8.
class EncodingConvert {
public:
    /// Whether text can be converted to and from the page. Some pages that have a name cannot.
    static bool supports(int codePage);

    /// Equal code pages copy the bytes unseen. Otherwise a byte-order mark at the start is obeyed and removed.
    bool convert(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out) const;

    /// As `convert`, after the byte-order mark of a UTF-8 or UTF-16 target.
    bool convertWithBom(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out) const;

    bool convertByNames(const char* fromName, const char* toName, ByteView bytes, DataBuffer& out) const;
    bool convertFromName(const char* fromName, int toCodePage, ByteView bytes, DataBuffer& out) const;
    bool convertToName(int fromCodePage, const char* toName, ByteView bytes, DataBuffer& out) const;

    bool convertFromAnsi(int toCodePage, ByteView bytes, DataBuffer& out) const;
    bool convertToAnsi(int fromCodePage, ByteView bytes, DataBuffer& out) const;
    bool convertFromOem(int toCodePage, ByteView bytes, DataBuffer& out) const;
    bool convertToOem(int fromCodePage, ByteView bytes, DataBuffer& out) const;

    void setErrorAction(ErrorAction action) { m_errorPolicy.action = action; }

    /// `codepage::kNone` stands for the target of the conversion under way.
    void setAltCodePage(int codePage) { m_errorPolicy.altCodePage = codePage; }

    /// Keeps at most 100 bytes.
    void setErrorBytes(ByteView bytes);

    // Automation strings, defined in "foundation/BufferAutomation.cpp"

    /// Text that gives nothing as UTF-8 is read as ANSI.
    void utf8ToBstr(const StringBuffer& text, BSTR& out);

    /// Replaces the content of `out`, unless `units` is null.
    void bstrToUtf8(const BSTR& units, DataBuffer& out);

    /// Appends to `out`.
    void bstrToUtf8Sb(const BSTR& units, StringBuffer& out);

private:
    bool convertViaUcs2(int fromCodePage, int toCodePage, ByteView bytes, DataBuffer& out) const;

    ErrorPolicy m_errorPolicy;
};

} // namespace Zandrel
