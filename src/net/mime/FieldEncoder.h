#pragma once

#include "charset/Charset.h"

#include <string_view>

namespace Zandrel {

class StringBuffer;

/// Writes the value of one header field as 7-bit text: folded, and with RFC 2047 words for all that needs them except
/// addresses and the names of parameters.
class FieldEncoder {
public:
    /// The name must outlive the object.
    FieldEncoder(std::string_view fieldName, bool neverFold) : m_fieldName(fieldName), m_neverFold(neverFold) {}

    /// Appends the UTF-8 `value` to `out`, which holds the start of its line. The words are in `charset` when that can
    /// hold the value, else in UTF-8.
    void encodeValue(std::string_view value, const Charset& charset, StringBuffer& out);

private:
    // These take bytes in the charset of the words.
    void encodeParamValue(std::string_view bytes, StringBuffer& out) const;
    void encodeParams(std::string_view bytes, StringBuffer& line, StringBuffer& out) const;
    StringBuffer takeParam(std::string_view& bytes) const;
    void encodeAddressValue(std::string_view bytes, StringBuffer& out) const;
    std::size_t encodeFirstAddress(std::string_view bytes, StringBuffer& out) const;
    void encodeWords(std::string_view bytes, StringBuffer& out) const;
    void appendPlain(std::string_view bytes, StringBuffer& out) const;
    void appendFolded(std::string_view bytes, StringBuffer& out) const;

    bool isField(std::string_view name) const;

    std::string_view m_fieldName;
    bool m_neverFold;
    Charset m_wordCharset;
    bool m_useBWords = false;
};

} // namespace Zandrel
