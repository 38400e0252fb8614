#include "net/http/UserAgent.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"

namespace Zandrel {

void UserAgent::setParts(const char* product, const char* version, const char* contactAddress,
                         const char* informationUrl) {
    m_product = product;
    m_version = version;
    m_contactAddress = contactAddress;
    m_informationUrl = informationUrl;
}

void UserAgent::setMsie6() {
    setParts("Mozilla", "4.0", "", "");
    m_fullText = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
}

void UserAgent::setCrawler() {
    setParts("ZandrelBot", "1.0", "crawler@velmora.example", kInformationUrl);
    rebuild();
}

void UserAgent::setLibraryAgent() {
    setParts("Zandrel", "1.0", "support@velmora.example", kInformationUrl);
    rebuild();
}

void UserAgent::setFullText(const char* text) {
    m_fullText = viewOf(text);
    setParts("", "", "", "");
}

void UserAgent::rebuild() {
    m_fullText = m_product + '/' + m_version + " (" + m_contactAddress + "; " + m_informationUrl + ')';
}

void UserAgent::getProduct(StringBuffer& out) const {
    const std::string_view fullText = m_fullText;
    out.setString(m_product.empty() ? ascii::trim(fullText.substr(0, fullText.find('/'))) : m_product);
}

} // namespace Zandrel
