#include "support/Process.h"
#include "support/ScriptedServer.h"
#include "support/ServiceAt.h"

#include <velmora/BlogPing.h>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace test;

std::string replyWith(const std::string& member) {
    return "<methodResponse><params><param><value><struct><member><name>message</name><value>Thanks</value></member>"
           "<member>" +
           member + "</member></struct></value></param></params></methodResponse>";
}

const std::string kAccepted = replyWith("<name>flerror</name>\n<value><boolean>0</boolean></value>");

TEST(BlogPing, CallsTheServicesThatAreSwitchedOn) {
    ScriptedServer server({httpResponse(kAccepted), httpResponse(kAccepted)});
    const ServiceAt blogSearch(Service::BlogSearchPing, server.port());
    const ServiceAt weblogs(Service::WeblogUpdatePing, server.port());
    Velmora::BlogPing pinger;
    EXPECT_EQ(pinger.Ping("http://a.org/", "Tea"), 0);

    pinger.put_Weblogs(true);
    pinger.put_Technorati(true);
    EXPECT_EQ(pinger.Ping("http://a.org/?a=1&b=2", "<Thé> &amp; &nbsp;&#zz &#233; WEBLOG_URL"), 2);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].target, "/rpc/ping");
    EXPECT_EQ(requests[0].field("User-Agent"), "Velmorati/1.0");
    EXPECT_EQ(requests[1].target, "/RPC2");
    EXPECT_EQ(requests[1].field("User-Agent"), "Velmora/1.0");
    EXPECT_EQ(requests[1].field("Content-Type"), "text/xml");
    EXPECT_EQ(requests[1].body, requests[0].body);

    const Command readCall = python("import sys, xmlrpc.client\n"
                                    "values, method = xmlrpc.client.loads(sys.stdin.buffer.read())\n"
                                    "sys.stdout.buffer.write('|'.join((method,) + values).encode())");
    EXPECT_EQ(outputOf(readCall, requests[0].body),
              "weblogUpdates.ping|<Thé> & &nbsp;&#zz é WEBLOG_URL|http://a.org/?a=1&b=2");
}

TEST(BlogPing, SendsNothingThatXmlCannotCarry) {
    ScriptedServer server({httpResponse(kAccepted), httpResponse(kAccepted)});
    const ServiceAt blogSearch(Service::BlogSearchPing, server.port());
    const ServiceAt weblogs(Service::WeblogUpdatePing, server.port());
    Velmora::BlogPing pinger;
    pinger.put_Weblogs(true);
    pinger.put_Technorati(true);
    EXPECT_EQ(pinger.Ping("http://a.org/", "Tea\x1B"), 0);
    EXPECT_EQ(pinger.Ping("http://a.org/\x7F\x01", "Tea"), 0);
    EXPECT_EQ(pinger.Ping("http://a.org/", "Tea\xEF\xBF\xBE"), 0);
    EXPECT_EQ(pinger.Ping("http://a.org/caf\xE9", "Tea"), 0);
    EXPECT_EQ(pinger.Ping("http://a.org/", "Tea \xED\xA0\x80"), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST(BlogPing, CountsOnlyRepliesThatReportNoError) {
    const std::pair<std::string, int> cases[] = {
        {httpResponse(replyWith("<name>flerror</name><value>0</value>")), 1},
        {httpResponse(replyWith("<name>flerror</name><value><boolean>1</boolean></value>")), 0},
        {httpResponse(replyWith("<name>flerror</name>")), 0},
        {httpResponse(replyWith("<name>other</name><value>0</value>")), 0},
        {httpResponse(kAccepted, "", "500 Broken"), 0},
        {httpResponse(""), 0},
        {"", 0},
    };
    for (const auto& [response, count] : cases) {
        ScriptedServer server({Reply(response, Then::Close)});
        const ServiceAt weblogs(Service::WeblogUpdatePing, server.port());
        Velmora::BlogPing pinger;
        pinger.put_Weblogs(true);
        EXPECT_EQ(pinger.Ping("http://a.org/", "Tea"), count) << response;
    }
}

} // namespace
} // namespace Zandrel
