// The input is header text. No field may grow into two, and no cookie may reach a host that did not set it.

#include "Require.h"
#include "net/cookies/CookieMgr.h"
#include "net/mime/MimeMessage2.h"
#include "net/mime/Rfc822Address.h"

#include <tuple>
#include <vector>

using namespace Zandrel;

namespace {

void checkRendering(const MimeHeader& header) {
    for (const char* name : {"", "iso-8859-1", "shift_jis", "iso-2022-jp", "utf-7"}) {
        Charset charset;
        charset.setByName(name);
        StringBuffer text;
        header.renderUnfolded(text, nullptr, charset);
        const auto breaks = static_cast<std::size_t>(std::max(header.getNumFields() - 1, 0));
        require(text.countChar('\r') == breaks && text.countChar('\n') == breaks && text.countChar('\0') == 0);
    }
}

void checkCookies(const MimeHeader& header) {
    const char* host = "www.site.com";
    ExtPtrArray<Cookie> cookies;
    header.getCookiesSetBy(cookies, host, "/");
    std::vector<const Cookie*> each;
    for (const auto& cookie : cookies)
        each.push_back(cookie.get());
    // The jar may refuse a cookie, for its size or its domain, so only what it keeps is checked.
    CookieMgr::MemoryStore memory(1);
    std::ignore = CookieMgr::saveCookies(nullptr, &memory, each, true);

    const std::unique_ptr<CookieJar> jar = CookieMgr::loadJar(nullptr, &memory, host);
    require(!cookies.empty() || !jar);
    if (!jar)
        return;
    // Each pair of a line is a cookie of its own, and one domain keeps no more than its bound.
    require(jar->getNumCookies() <= CookieJar::kMaxCookies);
    StringBuffer value;
    jar->getCookieHeader("website.com", nullptr, true, value);
    require(value.empty());
}

void readAddresses(const char* text) {
    ExtPtrArray<Rfc822Address> addresses;
    require(Rfc822Address::parseAddressList(text, addresses, true) >= addresses.getSize());
    StringBuffer out;
    for (const auto& address : addresses) {
        require(*address->getAddress() != '\0');
        address->toXml(out);
        address->convertNameCharset("iso-8859-1");
    }
}

void readContentFields(const MimeHeader& header) {
    MimeMessage2 entity;
    for (const MimeField& field : header)
        entity.setHeaderField(field.getName(), field.getValue());
    entity.setName("name");
    entity.setDisposition("inline");
    StringBuffer charset;
    header.getFieldAttribute("content-type", "charset", charset);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StringBuffer text(asText({data, size}));
    MimeHeader header;
    header.loadMimeHeaderText(text.view());
    checkRendering(header);
    checkCookies(header);
    readContentFields(header);
    readAddresses(text.getString());
    return 0;
}
