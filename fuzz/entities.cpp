// The entity decoder and the XML escaper, on any text.

#include "base/Entities.h"

#include "Require.h"
#include "base/XmlEscaping.h"
#include "charset/UnicodeForms.h"
#include "platform/Bytes.h"

#include <algorithm>

using namespace Zandrel;

namespace {

void checkDecoding(std::string_view text) {
    for (const EntityEncoding encoding : {EntityEncoding::Windows1252, EntityEncoding::Utf8}) {
        const std::string decoded = decodedEntities(text, encoding);
        require(decoded.size() <= text.size());
        require(std::count(decoded.begin(), decoded.end(), '\0') == std::count(text.begin(), text.end(), '\0'));
    }
    if (text.find('&') == std::string_view::npos)
        require(decodedEntities(encodedEntities(text), EntityEncoding::Windows1252) == text);
}

void checkEscaping(std::string_view text) {
    std::string store;
    require(unescapedXml(escapedXml(text)) == carriedXml(text, store));
    // What is left out joins the bytes beside it, which in text that is not UTF-8 may spell U+FFFE or U+FFFF anew.
    const bool settles = isValidUtf8(text);
    for (const KeptReferences kept : {KeptReferences::Xml, KeptReferences::Known}) {
        const std::string escaped = escapedXml(text, {.kept = kept});
        require(escaped.find_first_of("<>\"'") == std::string::npos);
        require(!settles || escapedXml(escaped, {.kept = kept}) == escaped);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDecoding(asText({data, size}));
    checkEscaping(asText({data, size}));
    return 0;
}
