#include "clients/search/Google.h"

#include "base/Ascii.h"
#include "foundation/ZandrelUrl.h"

namespace Zandrel {

namespace {

constexpr Scraper::Engine kEngine{
    .service = Service::Google, .pageSize = 100, .resultOf = linkrule::google, .listsNumericDomains = true};

} // namespace

void Google::setSite(const char* site) {
    m_encodedSite = ZandrelUrl::urlEncoded(ascii::lowerCased(ascii::trimmed(site)));
}

const Scraper::Engine& Google::engine() const {
    return kEngine;
}

std::string Google::pageTarget(const std::string& terms, const ResultPage& page) const {
    const bool restricted = !m_encodedSite.empty();
    return "/search?q=" + terms + (restricted ? "+site:" + m_encodedSite : "") +
           "&num=" + std::to_string(kEngine.pageSize) + "&hl=en&lr=" + (restricted ? "" : "&ie=UTF-8&oe=UTF-8") +
           "&as_qdr=all&start=" + std::to_string(page.startOffset) + "&sa=N";
}

} // namespace Zandrel
