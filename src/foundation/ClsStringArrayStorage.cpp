// ClsStringArray: line files and the serialised form.

#include "base/LogBase.h"
#include "charset/ContentCoding.h"
#include "foundation/ClsStringArray.h"
#include "foundation/LineWriter.h"
#include "foundation/XString.h"

namespace Zandrel {
namespace {

bool writeLines(const ExtPtrArray<StringBuffer>& strings, const XString& path, platform::File::Mode mode) {
    LineWriter file(path, mode);
    for (const auto& string : strings)
        file.writeLine(string->view());
    return file.close();
}

} // namespace

bool ClsStringArray::LoadFromText(const StringBuffer& text) {
    ExtPtrArray<StringBuffer> lines;
    text.split(lines, '\n', false, false);
    for (const auto& line : lines) {
        line->removeChar('\r');
        if (m_trim)
            line->trimWhitespace();
        if (!line->text().empty())
            Append(line->getString());
    }
    return true;
}

bool ClsStringArray::LoadFromFile(const char* utf8Path) {
    LogNull quiet;
    const auto text = StringBuffer::createFromFile(utf8Path, quiet);
    return text && LoadFromText(*text);
}

bool ClsStringArray::LoadFromFileX(const XString& path) {
    return LoadFromFile(path.getUtf8());
}

bool ClsStringArray::SaveToFile(const char* ansiPath) const {
    return SaveToFileX(XString::fromAnsi(ansiPath));
}

bool ClsStringArray::SaveToFileX(const XString& path) const {
    return writeLines(m_strings, path, platform::File::Mode::Write);
}

bool ClsStringArray::AppendToFile(const char* ansiPath) const {
    return writeLines(m_strings, XString::fromAnsi(ansiPath), platform::File::Mode::Append);
}

bool ClsStringArray::Serialize(StringBuffer& out) const {
    const char* separator = "";
    for (const auto& string : m_strings) {
        StringBuffer field;
        ContentCoding().encodeBase64(asBytes(string->view()), field);
        field.trimWhitespace();
        out.append(std::exchange(separator, ","));
        out.appendSb(field);
    }
    return true;
}

bool ClsStringArray::SerializeX(XString& out) const {
    return fillX(out, [&](StringBuffer& text) { return Serialize(text); });
}

bool ClsStringArray::AppendSerialized(const char* text) {
    ExtPtrArray<StringBuffer> fields;
    StringBuffer(text).split(fields, ',', false, false);
    for (const auto& field : fields)
        Append(ContentCoding::decodeBase64(field->view()).c_str());
    return true;
}

} // namespace Zandrel
