/*
 * Checks how an object's log is rendered as text and saved as XML, using relative names inside a
 * temporary current directory.
 */
#include "foundation/ClsBase.h"

#include "foundation/XString.h"
#include "support/Files.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

class ApiObject : public ClsBase {};

TEST(ClsBase, RendersItsLogWithEitherKindOfLineEnd) {
    const ApiObject object;
    object.getLog().logInfo("a\nЖ");
    XString text;
    object.GetTextLogX(text, true);
    // The flag affects line breaks inside a message; the log's own lines end in CR LF either way.
    EXPECT_STREQ(text.getUtf8(), "ZandrelLog:\r\n  a\r\nЖ\r\n");
    object.GetTextLogX(text, false);
    EXPECT_STREQ(text.getUtf8(), "ZandrelLog:\r\n  a\nЖ\r\n");
}

TEST(ClsBase, SavesItsLogUnderTheTrimmedName) {
    const test::TempDirectory dir;
    const test::CurrentDirectory inside(dir.path());
    const ApiObject object;
    object.getLog().logError("failed");
    // The cast gives the list one element type, which a bare nullptr would prevent.
    for (const char* path : {static_cast<const char*>(nullptr), "", " \t", test::kFullDisk})
        EXPECT_FALSE(object.SaveXmlLog(path));

    ASSERT_TRUE(object.SaveXmlLogX(XString::fromUnicode(u"  é😀.xml \r\n")));
    // Also shows that the refused names above left no file behind.
    EXPECT_THAT(test::namesIn("."), testing::ElementsAre("é😀.xml"));
    StringBuffer xml;
    object.GetXmlLog(xml);
    EXPECT_TRUE(xml.contains("failed"));
    EXPECT_EQ(test::readFile("é😀.xml"), xml.view());
}

} // namespace
} // namespace Zandrel
