#pragma once

#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "base/ZandrelObject.h"

#include <memory>

namespace Zandrel {

/// One mail address with its display name, read leniently. Every `out` is appended to.
class Rfc822Address : public ZandrelObject {
public:
    Rfc822Address() = default;

    /// Reads the address round the last `@`, and takes what precedes it for the name, which is held as an encoded word
    /// unless it is 7-bit. What follows the address is ignored.
    explicit Rfc822Address(const StringBuffer& text);

    /// `name` may be null.
    Rfc822Address(const char* name, const char* address);

    /// Null when the text holds no address.
    static std::unique_ptr<Rfc822Address> parseAddress(const StringBuffer& text);

    /// Appends the addresses between the commas of `text` and gives their number. With `noDuplicates`, one that is in
    /// `out` already, ignoring case, is counted but not appended.
    static int parseAddressList(const char* text, ExtPtrArray<Rfc822Address>& out, bool noDuplicates);

    /// The text from which the object was made.
    const char* getText() const { return m_text.getString(); }

    const char* getName() const { return m_name.getString(); }
    void getName(StringBuffer& out) const { out.appendSb(m_name); }
    void getNameDecoded(StringBuffer& out) const;
    bool hasNoName() const { return m_name.empty(); }
    void setName(const char* name) { m_name.setString(name); }

    const char* getAddress() const { return m_address.getString(); }
    void getAddress(StringBuffer& out) const { out.appendSb(m_address); }

    /// Drops blanks, and angle brackets with all that is outside them.
    void setAddress(const char* address);

    /// `"name" <address>`, or the bare address when there is no name.
    void toString(StringBuffer& out) const;
    void toStringDecoded(StringBuffer& out) const;
    std::unique_ptr<StringBuffer> toNewStringBuffer() const;

    /// An "address" element with the children "addr" and "name".
    void toXml(StringBuffer& out) const;

    /// Replaces in the address, the name and the text.
    void replaceAll(const char* from, const char* to);

    /// Makes the name one encoded word in a charset. An unknown charset changes nothing.
    void convertNameCharset(const char* charset);

    void copyFrom(const Rfc822Address& other) { *this = other; }
    std::unique_ptr<Rfc822Address> clone() const { return std::make_unique<Rfc822Address>(*this); }

private:
    /// These tell whether `m_text` holds an address.
    bool parseCertificateForm();
    bool parseGeneralForm();

    void parseName(std::string_view beforeAddress);
    void decodeUnlabelledName();
    void encodeName(std::string_view bytes, const char* charset);

    StringBuffer m_text;
    StringBuffer m_name;
    StringBuffer m_address;
    bool m_valid = false;
};

} // namespace Zandrel
