/*
 * Runs each search engine's link rule over sample addresses in one table. A rule is a function
 * from the address in a result page to the address it leads to, and an empty result means that the
 * link is to be dropped.
 */
#include "clients/search/LinkRules.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

TEST(LinkRules, UndoRedirectsAndDropTheEnginesOwnLinks) {
    using namespace linkrule;
    const struct {
        LinkRule rule;
        const char* href;
        const char* result;
    } cases[] = {
        {a9, "http://redirect.a9.com/r?url=http://x.org/?url=y", "http://x.org/?url=y"},
        {a9, "http://redirect.a9.com/r?to=http://x.org/", ""},
        {a9, "http://x.org/?url=http://y.org/", ""},

        {allTheWeb, "http://rds.yahoo.com/_ylt=1/**http%3a//x.org/a%20b", "http://x.org/a%20b"},
        {allTheWeb, "http://rds.yahoo.com/_ylt=1/**http%3A//x.org/", ""},
        {allTheWeb, "http://rds.yahoo.com/_ylt=1/**http%3a//www.overture.com/ad", ""},
        {allTheWeb, "http://x.org/", ""},

        {baidu, "http://x.cn/s?a", "http://x.cn/s?a"},
        {baidu, "http://cache.baidu.com/c?u=x.cn", ""},
        {baidu, "#top", ""},
        {baidu, "/s?wd=tea", ""},
        {baidu, "s?wd=tea", ""},

        {google, "http://x.org/", "http://x.org/"},
        {google, "https://x.org/", ""},
        {google, "http://maps.google.com/", ""},
        {google, "http://10.0.0.1/search?q=cache:x.org", ""},

        {hotBot, "/help.asp", "/help.asp"},

        {msn, "https://x.org/results.aspx", "https://x.org/results.aspx"},
        {msn, "/settings", ""},
        {msn, "results.aspx?first=11", ""},
        {msn, "javascript:go()", ""},
        {msn, "http://search.msn.de/", ""},
        {msn, "http://cc.example/cache.aspx?q=1", ""},
        {msn, "http://www.hotmail.com/", ""},

        {teoma, "http://tm.wc.ask.com/r?t=c&amp;u=http://x.org/", "http://x.org/"},
        {teoma, "http://tm.wc.ask.com/r?t=c;u=http://hop.example/;u=http://x.org/;u=http:", "http://x.org/;u=http:"},
        {teoma, "http://tm.wc.ask.com/r?t=c;u=http://www.google.com/", ""},
        {teoma, "http://tm.wc.ask.com/r?t=c", ""},
        {teoma, "http://x.org/;u=http://y.org/", ""},

        {yahoo, "http://rds.yahoo.com/_ylt=1/**http%3A//x.org/%3Fa=1", "http://x.org/?a=1"},
        {yahoo, "http://rds.yahoo.com/_ylt=1/**http%3a//help.yahoo.com/", ""},
        {yahoo, "http://rds.yahoo.com/_ylt=1/**http%3a//10.0.0.1/search/cache%3Fp=1", ""},
        {yahoo, "http://rds.yahoo.com/_ylt=1/", ""},
        {yahoo, "http://my.yahoo.com/myresults/add?t=1&url=http%3A//x.org/&domain=x.org", "http://x.org/"},
        {yahoo, "http://my.yahoo.com/myresults/add?t=1&domain=x.org&url=http%3A//x.org/", ""},
        {yahoo, "http://x.org/**http://y.org/", ""},
    };
    // The address is printed on failure, since all rows share this one line.
    for (const auto& [rule, href, result] : cases)
        EXPECT_EQ(rule(href), result) << href;
}

} // namespace
} // namespace Zandrel
