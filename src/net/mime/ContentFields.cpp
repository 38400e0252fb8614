#include "net/mime/ContentFields.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "net/mime/ExtendedParameters.h"
#include "net/mime/ParamString.h"

namespace Zandrel {

namespace {

/// Removes what precedes the first of `delimiters` from `text`, with that delimiter, and gives it.
std::string_view takeUntil(std::string_view& text, std::string_view delimiters) {
    const std::string_view taken = text.substr(0, text.find_first_of(delimiters));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

std::string without(std::string_view text, std::string_view unwanted) {
    std::string kept(text);
    std::erase_if(kept, [&](char c) { return unwanted.find(c) != std::string_view::npos; });
    return kept;
}

std::string quotable(std::string_view text) {
    return without(text, "\r\n\"");
}

std::string collapsed(std::string_view text) {
    StringBuffer buffer(text);
    buffer.collapseWhitespace();
    return buffer.detachBuffer();
}

/// Calls `visit` with the lower-case name and the value of each parameter in `text`, a piece of `quotes`'s text, once
/// the extended and continued forms are joined.
template <class Visit>
void forEachParameter(std::string_view text, const ParamString& quotes, Visit visit) {
    const std::string compact = without(text, ascii::kBlanks);
    std::vector<FieldParameter> written;
    for (std::string_view rest = compact; !rest.empty();) {
        // Parameters without a value are passed over.
        const std::string_view names = takeUntil(rest, "=");
        std::string name = ascii::lowerCased(names.substr(names.rfind(';') + 1));
        const std::string_view value = takeUntil(rest, ";");
        const std::string_view unquoted =
            value.starts_with(ParamString::kPlaceholderStart) ? viewOf(quotes.paramAtStartOf(value)) : value;
        written.push_back({std::move(name), std::string(unquoted)});
    }
    for (const FieldParameter& parameter : joinExtendedParameters(std::move(written)))
        visit(parameter.name, parameter.value);
}

void setParameter(ContentType& type, std::string_view name, std::string_view value) {
    if (name == "protocol")
        type.protocol = ascii::lowerCased(value);
    else if (name == "micalg")
        type.micalg = ascii::lowerCased(value);
    else if (name == "boundary")
        type.boundary = value;
    else if (name == "charset")
        type.charset.setByName(std::string(value).c_str());
    else if (name == "smime-type")
        type.smimeType = ascii::lowerCased(value);
    else if (name == "name")
        type.name = value;
    else if (name == "type")
        type.typeParam = ascii::lowerCased(value);
}

} // namespace

ContentType ContentType::parse(const char* value) {
    ParamString quotes;
    quotes.setString(value);
    std::string_view rest = quotes.getString();
    ContentType type;
    type.mediaType = ascii::lowerCased(takeUntil(rest, "; \t\r"));
    forEachParameter(ascii::trimLeft(rest, "; \t\r\n"), quotes,
                     [&](std::string_view key, std::string_view text) { setParameter(type, key, text); });
    return type;
}

void ContentType::makeQuotable() {
    for (std::string* quoted : {&typeParam, &boundary, &name, &protocol})
        *quoted = quotable(*quoted);
}

std::string ContentType::toFieldValue(bool flowed) const {
    std::string text = mediaType;
    const auto add = [&](std::string_view before, std::string_view value, std::string_view after) {
        if (!value.empty())
            text.append(before).append(value).append(after);
    };
    add("; charset=\"", charset.getName(), "\"");
    add("; type=\"", typeParam, "\"");
    add(";\r\n\tboundary=\"", boundary, "\"");
    add(";\r\n\tname=\"", name, "\"");
    add(";\r\n\tprotocol=\"", protocol, "\"");
    add(";\r\n\tmicalg=", micalg, "");
    add(";\r\n\tsmime-type=", smimeType, "");
    if (flowed && ascii::equalsNoCase(mediaType, "text/plain"))
        text += ";\r\n\tformat=flowed";
    return std::string(ascii::trim(text));
}

ContentDisposition ContentDisposition::parse(const char* value) {
    ParamString quotes;
    quotes.setString(value);
    std::string_view rest = quotes.getString();
    ContentDisposition disposition;
    disposition.type = ascii::lowerCased(without(takeUntil(rest, ";"), ascii::kBlanks));
    forEachParameter(rest, quotes, [&](std::string_view key, std::string_view text) {
        if (key == "filename")
            disposition.filename = collapsed(text);
    });
    return disposition;
}

std::string ContentDisposition::toFieldValue() const {
    const std::string name = collapsed(quotable(filename));
    return name.empty() ? type : type + "; filename=\"" + name + '"';
}

TransferEncoding transferEncodingOf(const char* name) {
    if (ascii::equalsNoCase(viewOf(name), "base64"))
        return TransferEncoding::Base64;
    if (ascii::equalsNoCase(viewOf(name), "quoted-printable"))
        return TransferEncoding::QuotedPrintable;
    return ascii::equalsNoCase(viewOf(name), "binary") ? TransferEncoding::Binary : TransferEncoding::None;
}

} // namespace Zandrel
