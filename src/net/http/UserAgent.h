#pragma once

#include <string>
#include <string_view>

namespace Zandrel {

class StringBuffer;

/// The text of a User-Agent field, and the parts that it is made of.
class UserAgent {
public:
    /// Where the owner of a server can read about this library.
    static constexpr const char* kInformationUrl = "https://velmora.example/";

    /// The text by which one of our clients names itself, such as "Velmora/1.1 (+URL)".
    static std::string forProduct(std::string_view product) {
        return std::string(product) + " (+" + kInformationUrl + ')';
    }

    UserAgent() { setMsie6(); }

    void setMsie6();
    void setCrawler();
    void setLibraryAgent();

    /// Empties the parts.
    void setFullText(const char* text);

    /// Makes the full text "product/version (address; URL)".
    void rebuild();

    void copyFrom(const UserAgent& other) { *this = other; }

    /// These last until the object changes.
    const char* getFullText() const { return m_fullText.c_str(); }
    const char* getProduct() const { return m_product.c_str(); }
    const char* getVersion() const { return m_version.c_str(); }
    const char* getContactAddress() const { return m_contactAddress.c_str(); }
    const char* getInformationUrl() const { return m_informationUrl.c_str(); }

    /// Replaces `out` by the product or, when that is empty, by the full text up to its first slash.
    void getProduct(StringBuffer& out) const;

private:
    void setParts(const char* product, const char* version, const char* contactAddress, const char* informationUrl);

    std::string m_fullText;
    std::string m_product;
    std::string m_version;
    std::string m_contactAddress;
    std::string m_informationUrl;
};

} // namespace Zandrel
