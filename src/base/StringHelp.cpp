#include "base/StringHelp.h"

#include "platform/Bytes.h"

#include <algorithm>

namespace Zandrel {

void StringHelp::replaceChar(char* text, char from, char to) {
    std::replace(text, text + viewOf(text).size(), from, to);
}

std::optional<std::u16string> StringHelp::widen(const char* text) {
    if (!text)
        return std::nullopt;
    const ByteView bytes = asBytes(text);
    return std::u16string(bytes.begin(), bytes.end());
}

} // namespace Zandrel
