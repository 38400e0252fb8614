#include "clients/search/SearchX.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "net/http/HttpMan.h"

#include <tuple>

namespace Zandrel {

namespace {

/// For the engines that count results from 1. Empty on the first page.
std::string firstResultParameter(const char* key, const ResultPage& page) {
    return page.startOffset == 0 ? "" : key + std::to_string(page.startOffset + 1);
}

std::string baiduTarget(const std::string& terms, const ResultPage& page) {
    if (page.number == 1)
        return "/s?wd=" + terms + "&cl=3&rn=100";
    return "/s?lm=0&si=&rn=100&ie=gb2312&ct=0&wd=" + terms + "&pn=" + std::to_string((page.number - 1) * 100) + "&cl=3";
}

std::string yahooTarget(const std::string& terms, const ResultPage& page) {
    return "/search?p=" + terms + "&n=100" + firstResultParameter("&ei=UTF-8&pstart=1&b=", page);
}

std::string a9Target(const std::string& terms, const ResultPage& page) {
    if (page.startOffset == 0)
        return "/?qall=" + terms + "&qfile=i&qdate=all&qloc=any&qdom=i&quse=advanced&a=ow";
    return "/" + terms + "?pw=" + std::to_string(page.startOffset / 10 + 1);
}

std::string msnTarget(const std::string& terms, const ResultPage& page) {
    return "/results.aspx?q=" + terms + "&FORM=MSNH" + firstResultParameter("&first=", page);
}

std::string teomaTarget(const std::string& terms, const ResultPage& page) {
    return "/search?q=" + terms + "&qsrc=23&nw=False&u=50" +
           (page.number > 1 ? "&page=" + std::to_string(page.number) : "");
}

std::string hotBotTarget(const std::string& terms, const ResultPage& page) {
    return "/default.asp?query=" + terms + "&ps=&loc=searchbox&tab=web&provKey=Ask+Jeeves" +
           firstResultParameter("&first=", page);
}

struct Row {
    std::string_view name;
    std::string (*target)(const std::string& terms, const ResultPage& page);
    Scraper::Engine engine;
};

constexpr Row kRows[] = {
    {"baidu",
     baiduTarget,
     {.service = Service::Baidu, .pageSize = 100, .resultOf = linkrule::baidu, .queryCodePage = codepage::kGbk}},
    {"yahoo", yahooTarget, {.service = Service::Yahoo, .pageSize = 100, .resultOf = linkrule::yahoo}},
    {"a9", a9Target, {.service = Service::A9, .pageSize = 10, .resultOf = linkrule::a9}},
    {"msn", msnTarget, {.service = Service::Msn, .pageSize = 10, .resultOf = linkrule::msn}},
    {"teoma", teomaTarget, {.service = Service::Teoma, .pageSize = 50, .resultOf = linkrule::teoma}},
    {"hotbot", hotBotTarget, {.service = Service::HotBot, .pageSize = 10, .resultOf = linkrule::hotBot}},
};

} // namespace

bool SearchX::setEngine(std::string_view name) {
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
        if (ascii::equalsNoCase(ascii::trim(name), kRows[row].name)) {
            m_row = row;
            return true;
        }
    }
    return false;
}

void SearchX::search(HttpMan& http, std::string_view engineName, const SearchTask& task, ClsStringArray& results) {
    if (setEngine(engineName))
        search(http, task, results);
}

const Scraper::Engine& SearchX::engine() const {
    return kRows[m_row].engine;
}

std::string SearchX::pageTarget(const std::string& terms, const ResultPage& page) const {
    return kRows[m_row].target(terms, page);
}

void SearchX::prepare(HttpMan& http) {
    http.put_Referer(nullptr);
    if (engine().service != Service::Baidu)
        return;

    // This engine expects a visitor to come from its home page, with the cookies that it sets there.
    const std::string homePage = ServiceHosts::get(Service::Baidu).url("/");
    if (!std::exchange(m_visitedHomePage, true)) {
        DataBuffer ignored;
        std::ignore = http.QuickGet(homePage.c_str(), ignored);
    }
    http.put_Referer(homePage.c_str());
}

} // namespace Zandrel
