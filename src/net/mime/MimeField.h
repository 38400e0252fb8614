#pragma once

#include "platform/Bytes.h"

#include <memory>
#include <string>
#include <string_view>

namespace Zandrel {

class Charset;
class Cookie;
class StringBuffer;

/// One header field. Its name and value are UTF-8, unfolded and with encoded words decoded.
///
/// Neither ever holds a CR or a LF: one that is not part of a fold becomes a blank, so a field cannot smuggle in
/// another. Null reads as empty, and every `out` is appended to.
class MimeField {
public:
    /// Unfolds and decodes the value. User-Agent, Accept and Accept-Charset fields made this way are never folded.
    void setNameValue(const char* name, const char* value);

    /// Takes the value without decoding it.
    void setValue(const char* value);

    /// Reads "name: value". False, with both left empty, for a line without a colon.
    [[nodiscard]] bool loadFromLine(const char* line) { return loadFromLine(viewOf(line)); }
    [[nodiscard]] bool loadFromLine(std::string_view line);

    /// These last until the field changes.
    const char* getName() const { return m_name.c_str(); }
    const char* getValue() const { return m_value.c_str(); }
    std::string_view name() const { return m_name; }
    std::string_view value() const { return m_value; }

    void getNameSb(StringBuffer& out) const;
    void getValueSb(StringBuffer& out) const;
    void getNameAnsi(StringBuffer& out) const;
    void getValueAnsi(StringBuffer& out) const;

    /// Ignores case.
    bool nameEquals(const char* name) const;

    /// The same name and value, in a field that may be folded whatever its name.
    std::unique_ptr<MimeField> clone() const;

    /// `emitEncoded` when the charset has a code page, else `emitRaw`.
    void emit(StringBuffer& out, const Charset& charset) const;
    void emitRaw(StringBuffer& out) const;

    /// Writes "name: value", folded, with encoded words where the value needs them. Then trims the whole of `out`.
    void emitEncoded(StringBuffer& out, const Charset& charset) const;

    /// The size of the unencoded line with its CR LF.
    std::size_t getRenderedSize() const { return m_name.size() + m_value.size() + 4; }

    /// Replaces `cookie` by what the value says, read as that of a Set-Cookie field.
    void parseSetCookie(Cookie& cookie) const;

private:
    std::string m_name;
    std::string m_value;
    bool m_neverFold = false;
};

} // namespace Zandrel
