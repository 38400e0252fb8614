#include "clients/search/AllTheWeb.h"

namespace Zandrel {

namespace {

constexpr Scraper::Engine kEngine{
    .service = Service::AllTheWeb, .pageSize = 100, .resultOf = linkrule::allTheWeb, .listsNumericDomains = true};

/// The fields of the advanced-search form that follow the terms.
constexpr const char* kFormFields =
    "&_b_query=&l=en&ics=utf-8&cs=utf8&wf%5Bn%5D=3"
    "&wf%5B0%5D%5Br%5D=%2B&wf%5B0%5D%5Bq%5D=&wf%5B0%5D%5Bw%5D="
    "&wf%5B1%5D%5Br%5D=%2B&wf%5B1%5D%5Bq%5D=&wf%5B1%5D%5Bw%5D="
    "&wf%5B2%5D%5Br%5D=-&wf%5B2%5D%5Bq%5D=&wf%5B2%5D%5Bw%5D="
    "&dincl=&dexcl=&geo=&doctype=html"
    "&dfr%5Bu%5D=on&dfr%5Bd%5D=1&dfr%5Bm%5D=1&dfr%5By%5D=1999&dto%5Bd%5D=13&dto%5Bm%5D=9&dto%5By%5D=2004&hits=100";

} // namespace

const Scraper::Engine& AllTheWeb::engine() const {
    return kEngine;
}

std::string AllTheWeb::pageTarget(const std::string& terms, const ResultPage& page) const {
    return "/search?advanced=1&cat=web&jsact=&_stype=norm&type=all&q=" + terms + kFormFields +
           "&o=" + std::to_string(page.startOffset);
}

} // namespace Zandrel
