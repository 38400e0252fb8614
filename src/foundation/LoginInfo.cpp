#include "foundation/LoginInfo.h"

#include "charset/ContentCoding.h"

#include <algorithm>

namespace Zandrel {

void LoginInfo::setAll(const char* item1, const char* item2, const char* item3) {
    m_items = {std::string(viewOf(item1)), std::string(viewOf(item2)), std::string(viewOf(item3))};
    m_packed.clear();
    for (const std::string& item : m_items)
        m_packed += ContentCoding::encodeBase64NoCrlfAlloc(asBytes(item)) + ',';
    m_packed.pop_back();
}

void LoginInfo::setFromPacked(const char* packed) {
    m_packed = viewOf(packed);
    std::string_view rest = m_packed;
    for (std::string& item : m_items) {
        const std::string_view field = rest.substr(0, rest.find(','));
        item = ContentCoding::decodeBase64(field);
        rest.remove_prefix(std::min(field.size() + 1, rest.size()));
    }
}

} // namespace Zandrel
