#pragma once

#include "net/mime/MimeField.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Zandrel {

class LogBase;

template <class T>
class ExtPtrArray;

/// The ordered header fields of an HTTP message or a MIME entity.
///
/// Names keep their case and are compared ignoring it; several fields may share one, and a look-up finds the first.
/// Text is UTF-8, a null name matches nothing, and every `out` is appended to unless stated otherwise. Fields and
/// views that are handed out last until the header changes.
class MimeHeader {
public:
    void clear();

    /// Where a message's header is cut off, for a header has no bound of its own.
    static constexpr std::size_t kMaxLines = 1000;

    /// Replaces the fields by those of `text`, up to its first empty line, NUL or line number `maxLines`. Lines end in
    /// CR LF or LF. Those without a colon are dropped, and only the last Content-Type is kept. A caller that has
    /// bounded the text already, as HTTP bounds a response head, may lift the line limit with `SIZE_MAX`.
    void loadMimeHeaderText(const char* text) { loadMimeHeaderText(viewOf(text)); }
    void loadMimeHeaderText(std::string_view text, std::size_t maxLines = kMaxLines);

    /// The code page that the loaded text seemed to be in; 0 for plain ASCII.
    int getCodePage() const { return m_codePage; }

    // Reading by position. An index out of range gives null or false.

    int getNumFields() const { return static_cast<int>(m_fields.size()); }
    const MimeField* getFieldAt(int index) const;
    bool getNameAt(int index, StringBuffer& out) const;
    bool getValueAt(int index, StringBuffer& out) const;
    bool getNameAtAnsi(int index, StringBuffer& out) const;
    bool getValueAtAnsi(int index, StringBuffer& out) const;

    auto begin() const { return m_fields.begin(); }
    auto end() const { return m_fields.end(); }

    // Reading by name

    /// Null when there is no such field.
    const MimeField* findField(const char* name) const;
    bool hasField(const char* name) const { return findField(name) != nullptr; }
    bool getFieldValue(const char* name, StringBuffer& out) const;

    /// The value without a copy; empty when there is no such field.
    std::string_view valueOf(const char* name) const;

    /// Replaces `out` by a parameter of a field, such as the charset of Content-Type, without its quotes. When the
    /// plain form is absent, the extended and continued forms are read (see "net/mime/ExtendedParameters.h").
    bool getFieldAttribute(const char* name, const char* attribute, StringBuffer& out) const;

    // Changing. New fields go to the end.

    /// Removes every field of the name, then does `addField`.
    void replaceField(const char* name, const char* value);
    void replaceFieldFrom(const MimeField& field) { replaceField(field.getName(), field.getValue()); }

    /// Adds nothing for a null or blank value.
    void addField(const char* name, const char* value);

    /// Null is ignored.
    void appendField(std::unique_ptr<MimeField> field);

    void removeField(const char* name);
    void removeEmptyFields();

    /// Keeps Content-Type, Content-Disposition and Content-Transfer-Encoding.
    void removeAllButContentFields();

    /// Joins the values of all fields of the name, with commas, in the first of them.
    void mergeDuplicateFields(const char* name);

    /// Takes clones of the fields, and not the code page. Assignment copies everything.
    void copyFrom(const MimeHeader& other);

    /// Adds the fields whose names are missing here, except those that describe the other's content or delivery.
    void mergeMissingFrom(const MimeHeader& other);

    /// `replaceField` for each of the other's fields.
    void overlayFrom(const MimeHeader& other);

    // Rendering

    /// Writes the fields whose names do not begin with `excludedPrefix` (null or "" for all), with CR LF between them.
    /// `out` never ends with a line break afterwards. A charset without a code page stands for that of the loaded text.
    void render(StringBuffer& out, const char* excludedPrefix, const Charset& charset) const;

    /// The same with each field on one line, as HTTP requires.
    void renderUnfolded(StringBuffer& out, const char* excludedPrefix, const Charset& charset) const;

    /// The charset that rendering uses when it is given `charset`.
    Charset charsetForWords(Charset charset) const;

    bool emitField(const char* name, StringBuffer& out, const Charset& charset) const;

    /// The size of the unencoded lines, and a rough guess at what encoding and folding add to it.
    std::size_t getRenderedSize() const;
    std::size_t getSizeAllowance() const;

    void logFields(LogBase& log) const;

    // Cookies

    /// One cookie for each Set-Cookie and Set-Cookie2 field, whatever domain it claims. One that names no domain is
    /// host-only with `defaultDomain`, or is dropped when that is null.
    void getCookies(ExtPtrArray<Cookie>& out, const char* defaultDomain) const;

    /// The cookies to keep from a response of `host` to a request for `requestPath`: those that `Cookie::acceptFrom`
    /// it, host-only when they name no domain, and with `Cookie::defaultPathFor` the request when they name no
    /// absolute path. Whether the channel allows them is the store's question.
    void getCookiesSetBy(ExtPtrArray<Cookie>& out, const char* host, const char* requestPath) const;

private:
    enum class Folding { Keep, Remove };

    void loadField(std::string_view text);
    void renderFields(StringBuffer& out, std::string_view excludedPrefix, const Charset& charset,
                      Folding folding) const;

    std::vector<MimeField> m_fields;
    int m_codePage = 0;
};

} // namespace Zandrel
