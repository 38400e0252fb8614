#include "net/mime/ParamString.h"

#include "base/StringBuffer.h"

#include <charconv>

namespace Zandrel {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::size_t kMaxTextSize = 100'000'000;
constexpr std::string_view kPlaceholderEnd = "]]>";

} // namespace

void ParamString::setString(const char* text) {
    ParamString result;
    std::string_view rest = viewOf(text).size() > kMaxTextSize ? "" : viewOf(text);
    while (!rest.empty()) {
        const std::size_t open = rest.find('"');
        result.m_text += rest.substr(0, open);
        if (open == npos)
            break;
        result.m_text += kPlaceholderStart;
        const std::size_t close = rest.find_first_of("\"\r\n", open + 1);
        if (close == npos)
            break;
        result.m_text.append(std::to_string(result.m_params.size())).append(kPlaceholderEnd);
        result.m_params.emplace_back(rest.substr(open + 1, close - open - 1));
        rest.remove_prefix(close + 1);
    }
    *this = std::move(result);
}

const char* ParamString::getParam(int index) const {
    return index >= 0 && index < getNumParams() ? m_params.begin()[index].c_str() : nullptr;
}

const char* ParamString::paramAtStartOf(std::string_view text) const {
    if (!text.starts_with(kPlaceholderStart))
        return nullptr;
    int index = -1;
    const char* end = text.data() + text.size();
    const char* afterIndex = std::from_chars(text.data() + kPlaceholderStart.size(), end, index).ptr;
    return std::string_view(afterIndex, end).starts_with(kPlaceholderEnd) ? getParam(index) : nullptr;
}

void ParamString::restoreParams(StringBuffer& text, bool withQuotes) const {
    const std::string_view quote = withQuotes ? "\"" : "";
    std::string restored;
    for (std::string_view rest = text.view(); !rest.empty();) {
        if (const char* param = paramAtStartOf(rest)) {
            restored.append(quote).append(param).append(quote);
            rest.remove_prefix(rest.find(kPlaceholderEnd) + kPlaceholderEnd.size());
        } else {
            restored += rest.front();
            rest.remove_prefix(1);
        }
    }
    text.setString(std::move(restored));
}

} // namespace Zandrel
