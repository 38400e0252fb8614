#include "base/StringBuffer.h"
#include "base/ZandrelRand.h"
#include "foundation/ZandrelUrl.h"

#include <charconv>

namespace Zandrel {

namespace {

// Each list holds spellings of one thing. The order of the lists and of the draws fixes the output for a seed.

constexpr const char* kAnchorOpenings[] = {"<a ", "<A ", "<a\r \n", "<A  ", "<A  \n", "<a\t"};
constexpr const char* kHrefOpenings[] = {"hreF=\"", "HrEF =\"", "hrEf= \"", "HRef  =\""};
constexpr const char* kHrefClosings[] = {"\">", "\" >", "\"\t\t>", "\"\n>"};
constexpr const char* kAnchorClosings[] = {"</a>", "</A>"};

constexpr const char* kScriptOpenings[] = {"<script ", "<SCRIPT ", "<sCript ", "<script \n", "<Script\t\t", "<scripT "};
constexpr const char* kScriptTypes[] = {
    "type = \"text/javascript\">", "TYPE=\"text/javascript\">",    "tyPe\t=\"text/javascript\">",
    "type=  \"text/javascript\">", "type =\t\"text/javascript\">", "tyPE\n=\"text/javascript\">",
};
constexpr const char* kScriptClosings[] = {
    ")  );</SCript>\n", "));</SCRIPT>\n", ")); </scrIpt>\n", ") ) ;</script>\n", ") ); </SCRIpT>\n",
};

constexpr const char* kGaps[] = {" ", ""};
constexpr const char* kSeparators[] = {",", ",", ",", ",", ",", ", ", ", ", ", ", ", ", ",\n"};

struct Notation {
    const char* prefix;
    int base;
};

constexpr Notation kNotations[] = {{"", 10}, {"0", 8}, {"0x", 16}};

template <class T, std::size_t kCount>
const T& anyOf(const T (&choices)[kCount]) {
    return choices[ZandrelRand::randomRange(1, kCount) - 1];
}

std::string randomAnchor(std::string_view text, std::string_view url) {
    std::string anchor = anyOf(kAnchorOpenings);
    anchor += anyOf(kHrefOpenings);
    const char* const closing = anyOf(kAnchorClosings);
    return anchor.append(url).append(anyOf(kHrefClosings)).append(text).append(closing);
}

void appendCallOpening(StringBuffer& out) {
    out.append(anyOf(kGaps));
    for (const char* token : {"document", ".", "write", "(", "String", ".", "fromCharCode", "("}) {
        out.append(token);
        out.append(anyOf(kGaps));
    }
}

void appendCharacterCodes(ByteView bytes, StringBuffer& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const Notation& notation = anyOf(kNotations);
        if (i > 0)
            out.append(anyOf(kSeparators));
        char digits[3];
        const char* const end = std::to_chars(std::begin(digits), std::end(digits), bytes[i], notation.base).ptr;
        out.append(notation.prefix);
        out.append(std::string_view(digits, end));
    }
}

} // namespace

void ZandrelUrl::renderScriptLink(const char* text, const char* url, StringBuffer& out) {
    const std::string anchor = randomAnchor(viewOf(text), viewOf(url));
    out.setString(anyOf(kScriptOpenings));
    out.append(anyOf(kScriptTypes));
    const char* const closing = anyOf(kScriptClosings);
    appendCallOpening(out);
    appendCharacterCodes(asBytes(anchor), out);
    out.append(closing);
}

} // namespace Zandrel
