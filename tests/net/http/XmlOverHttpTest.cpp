/*
 * Fetches and posts XML documents against a local server that plays a fixed list of replies, so
 * the calls must come in the order of that list. The tests compare what the caller gets back with
 * what the server recorded. Text reaches the caller as UTF-8 and posts leave as UTF-8, whatever
 * encoding the document declares.
 */
#include "base/StringBuffer.h"
#include "support/ScriptedServer.h"
#include "xml/ClsXml.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using test::httpResponse;
using test::ScriptedServer;
using testing::HasSubstr;

std::string storyOf(const ClsXml& xml) {
    StringBuffer text;
    xml.GetTextLog(text);
    return text.detachBuffer();
}

TEST(XmlOverHttp, GetsADocumentInItsDeclaredEncoding) {
    const ScriptedServer server({httpResponse("<?xml version='1.0' encoding='iso-8859-1'?><a> caf\xE9 </a>"),
                                 httpResponse("<error/>", "", "404 Not Found"), httpResponse("no element"),
                                 httpResponse("<html>moved</html>", "Location: /x\r\n", "307 Elsewhere")});
    const ClsXml xml;
    const auto fetched = xml.HttpGet((" " + server.url() + "\r\n").c_str());
    ASSERT_TRUE(fetched);
    // The byte E9 is read as the declared iso-8859-1, and the blanks around the text are trimmed.
    EXPECT_STREQ(fetched->get_Content(), "café");
    // The answer is a new document; the object that fetched it keeps its own content.
    EXPECT_STREQ(xml.get_Tag(), "unnamed");

    for (const char* answer : {"an error", "no element", "a redirect"})
        EXPECT_FALSE(xml.HttpGet(server.url().c_str())) << answer;
}

TEST(XmlOverHttp, PostsUtf8AndSaysSo) {
    const ScriptedServer server({httpResponse("<reply/>"), httpResponse("<fault/>", "", "500 Oops")});
    ClsXml xml;
    ASSERT_TRUE(xml.LoadXml("<?xml version='1.0' encoding='iso-8859-1'?><a><b encoding='x'>café</b></a>"));

    const auto reply = xml.HttpPost(server.url("/é?id=1").c_str());
    // Posting a child sends its subtree without a declaration. Its 500 answer still yields a
    // document, whereas a 404 to a GET gives none.
    const auto fault = xml.FirstChild()->HttpPost(server.url().c_str());
    ASSERT_TRUE(reply && fault);
    EXPECT_STREQ(reply->get_Tag(), "reply");
    EXPECT_STREQ(fault->get_Tag(), "fault");

    const auto requests = server.requests();
    EXPECT_EQ(requests[0].method + ' ' + requests[0].target, "POST /%C3%A9?id=1");
    EXPECT_EQ(requests[0].field("Content-Type"), "text/xml");
    EXPECT_EQ(requests[0].body,
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n\r\n<a>\r\n<b encoding=\"x\">café</b>\r\n</a>");
    EXPECT_EQ(requests[1].body, "<b encoding=\"x\">café</b>");
    StringBuffer encoding;
    EXPECT_TRUE(xml.get_Encoding(encoding) && encoding.equals("iso-8859-1"));

    // Both scripted replies are used up by now.
    EXPECT_FALSE(xml.HttpPost(server.url().c_str())) << "the server hangs up";
}

TEST(XmlOverHttp, NeedsAUrl) {
    const ClsXml xml;
    EXPECT_FALSE(xml.HttpGet(" \t"));
    EXPECT_THAT(storyOf(xml), HasSubstr("URL parameter is empty"));
    EXPECT_FALSE(xml.HttpPost(nullptr));
    EXPECT_THAT(storyOf(xml), HasSubstr("URL parameter is NULL"));
}

} // namespace
} // namespace Zandrel
