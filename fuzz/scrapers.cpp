// The input is a result page. Whichever engine is said to have sent it, the results must be text, and no more than were
// wanted; so must what the filter leaves of them.

#include "Require.h"
#include "charset/UnicodeForms.h"
#include "clients/search/AllTheWeb.h"
#include "clients/search/Google.h"
#include "clients/search/SearchRefine.h"
#include "clients/search/SearchX.h"

using namespace Zandrel;

namespace {

void checkScraping(const Scraper& scraper, const StringBuffer& page) {
    const SearchTask task{.query = {}, .wantedCount = 5, .domainsOnly = page.getSize() % 2 == 0};
    ClsStringArray results;
    scraper.readPage(page, task, results);
    require(results.get_Count() <= task.wantedCount);
    for (const auto& result : results.getArray())
        require(isValidUtf8(result->view()));

    SearchRefine filter;
    filter.oneResultPerDomain = true;
    filter.avoidDomain("a.org");
    filter.avoidTopLevelDomain("uk");
    filter.avoidSubstring("sale");
    const auto kept = filter.refine(results);
    for (const auto& result : kept->getArray())
        require(results.Contains(result->getString()) && !result->containsNoCase("sale"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StringBuffer page(asText({data, size}));
    checkScraping(Google(), page);
    checkScraping(AllTheWeb(), page);
    SearchX scraper;
    for (const char* engine : {"a9", "baidu", "hotbot", "msn", "teoma", "yahoo"}) {
        require(scraper.setEngine(engine));
        checkScraping(scraper, page);
    }
    return 0;
}
