#include "net/mime/Rfc822ParseHelp.h"

#include "base/StringBuffer.h"

namespace Zandrel {

void Rfc822ParseHelp::unfold(const StringBuffer& in, StringBuffer& out) {
    out.setFromSb(in);
    out.replaceAll("\n\t", " ");
    out.removeChar('\r');
    out.removeChar('\n');
}

void Rfc822ParseHelp::stripComments(const StringBuffer& in, StringBuffer& out) {
    std::string kept;
    std::size_t depth = 0;
    bool escaped = false;
    for (const char c : in.text()) {
        if (escaped || c == '\\') {
            kept += c;
            escaped = !escaped;
        } else if (c == '(') {
            ++depth;
        } else if (depth == 0) {
            kept += c;
        } else if (c == ')') {
            --depth;
        }
    }
    out.setString(std::move(kept));
}

} // namespace Zandrel
