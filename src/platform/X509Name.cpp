/*
 * Turns a name into one line of text, taking the attributes in their stored order. For each one,
 * X509Name::text chooses the separator and, outside the Simple form, the key; appendValue then
 * adds the value, quoted and escaped where needed.
 */
#include "platform/X509Name.h"

#include <string_view>
#include <utility>

namespace Zandrel::platform {
namespace {

constexpr std::pair<std::string_view, const char*> kKeys[] = {
    {"2.5.4.3", "CN"}, {"1.2.840.113549.1.9.1", "E"},
    {"2.5.4.10", "O"}, {"2.5.4.11", "OU"},
    {"2.5.4.7", "L"},  {"2.5.4.8", "ST"},
    {"2.5.4.6", "C"},
};

std::string keyOf(const std::string& oid) {
    for (const auto& [known, key] : kKeys) {
        if (known == oid)
            return key;
    }
    return "OID." + oid;
}

bool needsQuotes(std::string_view value) {
    return value.find_first_of(",+=;\"\r\n") != std::string_view::npos || value.starts_with(' ') ||
           value.ends_with(' ');
}

/// Those who split a name take a backslash for an escape, so any that would hide a quote or a separator are doubled.
void appendValue(std::string& out, std::string_view value) {
    const std::string_view quote = needsQuotes(value) ? "\"" : "";
    out += quote;
    // Length of the run of backslashes just before the current character. The value a\"b becomes
    // "a\\""b": the run of one is written once more before the doubled quote.
    std::size_t backslashes = 0;
    for (const char c : value) {
        if (c == '"')
            out.append(backslashes, '\\').append("\"\"");
        else if (c == '\0')
            out += "\\00";
        else
            out += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    out.append(backslashes, '\\').append(quote);
}

} // namespace

std::string X509Name::text(NameForm form) const {
    std::string out;
    for (const Attribute& attribute : attributes) {
        // The address tells the first attribute, which gets no separator even if its joinsPrevious
        // is set.
        if (&attribute != &attributes.front())
            out += attribute.joinsPrevious ? " + " : ", ";
        if (form != NameForm::Simple)
            out += (form == NameForm::Oid ? attribute.oid : keyOf(attribute.oid)) + '=';
        appendValue(out, attribute.value);
    }
    return out;
}

} // namespace Zandrel::platform
