/*
 * Keeps header fields in a vector whose order is their order in the message, and answers look-ups
 * by scanning it from the front without regard to case. Edits come down to appending at the end
 * and erasing by name: replacing adds the new field before the old ones go, and removing is
 * replacing with no value. Both render calls share one loop, which encodes each field in a charset
 * that falls back to the code page noted when the text was loaded. Pointers and views that
 * look-ups return reach into the vector, so an edit can invalidate them.
 */
#include "net/mime/MimeHeader.h"

#include "base/Ascii.h"
#include "base/ExtPtrArray.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "charset/Charset.h"
#include "charset/CodePages.h"
#include "net/mime/ExtendedParameters.h"
#include "net/mime/HeaderText.h"

namespace Zandrel {

namespace {

constexpr std::size_t kAllowancePerField = 60;

constexpr const char* kContentFields[] = {"content-type", "content-disposition", "content-transfer-encoding"};
// Content-ID stands here and not among the content fields, so `removeAllButContentFields` drops
// it, while `mergeMissingFrom` skips both lists.
constexpr const char* kIdentityFields[] = {"received", "message-id", "content-id"};

bool isAmong(const MimeField& field, std::span<const char* const> names) {
    return std::ranges::any_of(names, [&](const char* name) { return field.nameEquals(name); });
}

/// A test for fields of a name, which it borrows.
auto named(std::string_view name) {
    return [name](const MimeField& field) { return ascii::equalsNoCase(field.name(), name); };
}

// The getter is a member pointer, so the four readers by position and `getFieldValue` share one
// null check. For a null field `out` stays as it was.
bool appendPart(const MimeField* field, void (MimeField::*getter)(StringBuffer&) const, StringBuffer& out) {
    if (field)
        (field->*getter)(out);
    return field != nullptr;
}

} // namespace

void MimeHeader::clear() {
    m_fields.clear();
    m_codePage = codepage::kNone;
}

const MimeField* MimeHeader::getFieldAt(int index) const {
    return index >= 0 && index < getNumFields() ? &begin()[index] : nullptr;
}

bool MimeHeader::getNameAt(int index, StringBuffer& out) const {
    return appendPart(getFieldAt(index), &MimeField::getNameSb, out);
}

bool MimeHeader::getValueAt(int index, StringBuffer& out) const {
    return appendPart(getFieldAt(index), &MimeField::getValueSb, out);
}

bool MimeHeader::getNameAtAnsi(int index, StringBuffer& out) const {
    return appendPart(getFieldAt(index), &MimeField::getNameAnsi, out);
}

bool MimeHeader::getValueAtAnsi(int index, StringBuffer& out) const {
    return appendPart(getFieldAt(index), &MimeField::getValueAnsi, out);
}

const MimeField* MimeHeader::findField(const char* name) const {
    const auto found = name ? std::ranges::find_if(m_fields, named(name)) : end();
    return found == end() ? nullptr : &*found;
}

bool MimeHeader::getFieldValue(const char* name, StringBuffer& out) const {
    return appendPart(findField(name), &MimeField::getValueSb, out);
}

std::string_view MimeHeader::valueOf(const char* name) const {
    const MimeField* field = findField(name);
    // A missing field and one with an empty value look the same here; `hasField` tells them apart.
    return field ? field->value() : "";
}

bool MimeHeader::getFieldAttribute(const char* name, const char* attribute, StringBuffer& out) const {
    out.clear();
    const std::string_view fieldValue = valueOf(name);
    // A cheap way out before any splitting: a value that nowhere contains the attribute's name
    // cannot hold the parameter. Extended forms pass as well, since "filename*0" contains
    // "filename". `out` is already empty by now, so a failure leaves nothing old in it.
    if (viewOf(attribute).empty() || ascii::findNoCase(fieldValue, attribute) == std::string_view::npos)
        return false;

    ExtPtrArray<StringBuffer> parts;
    StringBuffer(fieldValue).split(parts, ';', true, true);
    std::vector<FieldParameter> written;
    StringBuffer partName;
    StringBuffer partValue;
    for (const auto& part : parts) {
        // The leading part, such as "text/html", has no '=' and is no parameter.
        if (!part->containsChar('='))
            continue;
        part->splitNameValue(partName, partValue);
        written.push_back({ascii::lowerCased(partName.view()), partValue.getString()});
    }
    // The first parameter of the name wins, even if a later one repeats it.
    for (const FieldParameter& parameter : joinExtendedParameters(std::move(written))) {
        if (ascii::equalsNoCase(parameter.name, viewOf(attribute))) {
            out.append(parameter.value);
            return true;
        }
    }
    return false;
}

void MimeHeader::replaceField(const char* name, const char* value) {
    // Adding comes first, because the arguments may point into a field that is about to go.
    const std::string oldName(viewOf(name));
    // Marks where the old fields end, so that the new one is not erased with them. With fields A,
    // B, A the count is 3; adding a new A makes four, the erasure looks at the first three only,
    // and B and the new A remain. If `addField` adds nothing, every field of the name goes, which
    // is how `removeField` works.
    const int oldCount = getNumFields();
    addField(name, value);
    // Taken after the adding, because growth of the vector invalidates iterators.
    const auto oldEnd = m_fields.begin() + oldCount;
    if (name)
        m_fields.erase(std::remove_if(m_fields.begin(), oldEnd, named(oldName)), oldEnd);
}

void MimeHeader::addField(const char* name, const char* value) {
    if (!name || ascii::trim(viewOf(value)).empty())
        return;
    MimeField field;
    field.setNameValue(name, value);
    m_fields.push_back(std::move(field));
}

void MimeHeader::appendField(std::unique_ptr<MimeField> field) {
    if (field)
        m_fields.push_back(std::move(*field));
}

void MimeHeader::removeField(const char* name) {
    replaceField(name, nullptr);
}

void MimeHeader::removeEmptyFields() {
    std::erase_if(m_fields, [](const MimeField& field) { return ascii::trim(field.value()).empty(); });
}

void MimeHeader::removeAllButContentFields() {
    std::erase_if(m_fields, [](const MimeField& field) { return !isAmong(field, kContentFields); });
}

void MimeHeader::mergeDuplicateFields(const char* name) {
    const auto first = name ? std::ranges::find_if(m_fields, named(name)) : m_fields.end();
    if (first == m_fields.end())
        return;
    // The predicate borrows the name of the first field. That field must therefore stay where it
    // is, and the erasure below starts one past it.
    const auto isDuplicate = named(first->name());
    std::string values(first->value());
    // Fields with the values "a", "b" and "c" become one with "a,b,c" at the place of the first.
    // An empty value still contributes its comma.
    for (const MimeField& field : std::span(first + 1, m_fields.end())) {
        if (isDuplicate(field))
            values.append(",").append(field.value());
    }
    first->setValue(values.c_str());
    m_fields.erase(std::remove_if(first + 1, m_fields.end(), isDuplicate), m_fields.end());
}

void MimeHeader::copyFrom(const MimeHeader& other) {
    // Built aside and then moved in, so `other` may be this header. The move also brings the code
    // page of a fresh header, so an earlier one is reset and not kept.
    MimeHeader copy;
    copy.m_fields.reserve(other.m_fields.size());
    for (const MimeField& field : other)
        copy.appendField(field.clone());
    *this = std::move(copy);
}

void MimeHeader::mergeMissingFrom(const MimeHeader& other) {
    for (const MimeField& field : other) {
        // The look-up sees fields added earlier in this loop. If `other` has two fields of a name
        // that is missing here, only its first is taken.
        if (!isAmong(field, kContentFields) && !isAmong(field, kIdentityFields) && !hasField(field.getName()))
            appendField(field.clone());
    }
}

void MimeHeader::overlayFrom(const MimeHeader& other) {
    // A copy, since the other header may be this one.
    for (const MimeField& field : std::vector(other.m_fields))
        replaceFieldFrom(field);
}

void MimeHeader::render(StringBuffer& out, const char* excludedPrefix, const Charset& charset) const {
    renderFields(out, viewOf(excludedPrefix), charset, Folding::Keep);
}

void MimeHeader::renderUnfolded(StringBuffer& out, const char* excludedPrefix, const Charset& charset) const {
    renderFields(out, viewOf(excludedPrefix), charset, Folding::Remove);
}

Charset MimeHeader::charsetForWords(Charset charset) const {
    // The caller's own code page takes precedence; `charset` is a copy, so the caller's object
    // does not change.
    if (charset.getCodePage() == codepage::kNone && m_codePage != codepage::kNone)
        charset.setByCodePage(m_codePage);
    return charset;
}

void MimeHeader::renderFields(StringBuffer& out, std::string_view excludedPrefix, const Charset& charset,
                              Folding folding) const {
    const Charset wordCharset = charsetForWords(charset);
    StringBuffer line;
    for (const MimeField& field : m_fields) {
        // A prefix such as "content-" leaves out the whole family of fields. Every name starts
        // with the empty string, so without the first test an empty prefix would leave out
        // everything.
        if (!excludedPrefix.empty() && ascii::startsWithNoCase(field.name(), excludedPrefix))
            continue;
        line.clear();
        field.emitEncoded(line, wordCharset);
        if (folding == Folding::Remove)
            line.replaceAll(headertext::kFold, "");
        out.appendSb(line);
        out.append("\r\n");
    }
    // The loop above ends each field with CR LF, so at least the last one has to go. Line breaks
    // that `out` held before the call go too when no field was written after them.
    while (out.lastChar() == '\n')
        out.shorten(out.endsWith("\r\n") ? 2 : 1);
}

// Passes the charset on as given, without the fall-back of `charsetForWords`.
bool MimeHeader::emitField(const char* name, StringBuffer& out, const Charset& charset) const {
    const MimeField* field = findField(name);
    if (field)
        field->emit(out, charset);
    return field != nullptr;
}

// Counts every field, including those that a prefix would exclude from rendering.
std::size_t MimeHeader::getRenderedSize() const {
    std::size_t size = 0;
    for (const MimeField& field : m_fields)
        size += field.getRenderedSize();
    return size;
}

std::size_t MimeHeader::getSizeAllowance() const {
    // Ten fields give 600, however long their values are.
    return kAllowancePerField * m_fields.size();
}

void MimeHeader::logFields(LogBase& log) const {
    log.logInfo("MIME Header:");
    for (const MimeField& field : m_fields)
        log.logData(field.getName(), field.getValue());
    log.logInfo("END MIME Header:");
}

} // namespace Zandrel
