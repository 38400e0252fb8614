/*
 * Checks how an XML tree is read and edited, first through ClsXml handles and then through the
 * TreeNode objects they refer to. Tests load a short document, run a chain of edits in which later
 * steps build on earlier ones, and compare the whole text written at the end, so a stray change
 * elsewhere in the tree shows too. Reads that fail are checked for what they leave in the output
 * argument, which differs between methods. For names, Python's XML parser judges the written
 * result independently.
 */
#include "base/StringPair.h"
#include "base/VertBarList.h"
#include "foundation/XString.h"
#include "platform/Automation.h"
#include "support/Process.h"
#include "xml/TreeNode.h"
#include "xml/XmlTestSupport.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace test;

TEST(ClsXml, NavigatesByNewHandlesAndByMoving) {
    ClsXml xml = loaded("<r><a>1</a><b k='Abc'>2</b><a>3</a></r>");
    EXPECT_STREQ(xml.GetNthChildWithTag(" a\n", 1)->get_Content(), "3");
    EXPECT_STREQ(xml.GetChildWithAttr("b", "k", "A*")->get_Content(), "2");
    EXPECT_STREQ(xml.GetChildWithContent("2")->PreviousSibling()->get_Content(), "1");
    EXPECT_FALSE(xml.GetChildWithAttr("b", "k", "a*"));
    EXPECT_FALSE(xml.GetNthChildWithTag("a", 2) || xml.GetNthChildWithTag("a", -1));
    EXPECT_FALSE(xml.GetChild(3) || xml.GetChild(-1) || xml.GetParent() || xml.NextSibling());

    EXPECT_TRUE(xml.MoveToLastChild() && xml.MoveToPreviousSibling());
    // The handle stands on b, which has no children, so these moves fail. A failed move must leave
    // the handle where it was, as the next line checks.
    EXPECT_FALSE(xml.GetChild2(0) || xml.MoveToLastChild() || xml.FindChild2("a"));
    EXPECT_TRUE(xml.TagEquals("b"));
    EXPECT_TRUE(xml.MoveToNextSibling());
    EXPECT_FALSE(xml.MoveToNextSibling());
    EXPECT_TRUE(xml.ContentEquals("3"));
}

TEST(ClsXml, EditsContent) {
    ClsXml xml;
    StringBuffer out("untouched");
    // A new element has no content at all: this read leaves its output alone, null compares equal,
    // and even the pattern * does not match.
    xml.GetContentSb(out);
    EXPECT_EQ(out.view(), "untouched");
    EXPECT_TRUE(xml.ContentEquals(nullptr));
    EXPECT_FALSE(xml.ContentMatches("*", true));

    xml.put_ContentInt(2147483647);
    // The sum 2147483648 no longer fits a 32-bit int, so the addition must be done in a wider
    // type.
    xml.AddToContent(1);
    xml.AppendToContentChar('.');
    xml.AppendToContentInt(5);
    EXPECT_EQ(xml.GetContentDouble(), 2147483648.5);

    DataBuffer decoded;
    EXPECT_FALSE(xml.SetContentQ("utf-8", DataBuffer()));
    EXPECT_TRUE(xml.SetContentB("utf-8", DataBuffer("é!")));
    EXPECT_STREQ(xml.get_Content(), "=?utf-8?B?w6kh?=");
    xml.GetContentDecoded(decoded);
    EXPECT_EQ(decoded.text(), "é!");

    XString text = XString::fromUtf8("é &eacute; &euro; &#128512;");
    ClsXml::DecodeEntitiesX(text);
    EXPECT_EQ(text.utf8View(), "é é € 😀");
}

TEST(ClsXml, CleansTheValuesOfTheDeclaration) {
    ClsXml xml;
    EXPECT_FALSE(xml.IsStandalone());
    xml.put_Standalone("Yes");
    // The value is cut down to utf-8, because the closing characters in it would end the
    // declaration early.
    xml.put_Encoding(" utf-8 />");
    EXPECT_TRUE(xml.IsStandalone());
    EXPECT_EQ(compact(xml), R"(<?xml version="1.0" encoding="utf-8" standalone="Yes" ?><unnamed></unnamed>)");
}

TEST(ClsXml, EditsAndReadsAttributes) {
    ClsXml xml = loaded("<a p='1' x='2' q='2.5' x='4' r=''/>");
    // There are two attributes x. A read by name trims the blanks and takes the first, while
    // HasAttrWithValue below also finds the second.
    EXPECT_EQ(xml.GetAttrValueInt(" x "), 2);
    EXPECT_EQ(xml.GetAttributeValueDouble(2), 2.5);
    EXPECT_TRUE(xml.HasAttrWithValue("x", "4") && xml.HasAttrWithValue("r", nullptr));

    StringBuffer out("stale");
    EXPECT_FALSE(xml.GetAttributeValue(5, out));
    EXPECT_TRUE(out.empty());

    // Removal takes both x, AddAttribute adds a second q beside the first, and the nameless
    // attribute is dropped. Adding 2 to p moves it to the end as 3, and the missing n counts as 0.
    xml.RemoveAttribute(" x");
    xml.AddAttribute(" q ", "again");
    xml.AddAttribute(" ", "nameless");
    xml.SetAttribute(" r ", "set");
    xml.AddToAttribute("p", 2);
    xml.AddToAttributeX(XString::fromUtf8("n"), -1);
    EXPECT_EQ(compact(xml), R"(<a q="2.5" q="again" r="set" p="3" n="-1"></a>)");

    ClsXml copy = loaded("<old gone='1'>text<kept/></old>");
    // CopyFrom takes the tag, attributes and content but leaves the children alone, so kept stays
    // and left does not come over. The value of k is the text &#65; and must be escaped again when
    // written, not turned into A.
    copy.CopyFrom(loaded("<new k='&amp;#65;'>x<left/></new>"));
    EXPECT_EQ(compact(copy), R"(<new k="&amp;#65;">x<kept></kept></new>)");
}

TEST(ClsXml, MakesAndReadsChildren) {
    ClsXml xml = loaded("<r/>");
    xml.NewChild(" my tag ", " x ")->NewChild2("g", "deep");
    xml.NewFirstChild2("first", nullptr);
    xml.AddToChildContent("count", 2);
    xml.AddToChildContent("count", 2);
    xml.UpdateChildContent(" first ", "1");
    xml.GetOrCreateChild("last")->AddAttribute("k", "v");
    xml.GetOrCreateChild("last")->put_Content("z");
    EXPECT_EQ(compact(xml),
              R"(<r><first>1</first><my_tag> x <g>deep</g></my_tag><count>4</count><last k="v">z</last></r>)");

    StringBuffer out;
    EXPECT_TRUE(xml.GetGrandchildContent("my_tag", "g", 0, out) && out.equals("deep"));
    EXPECT_TRUE(xml.GetChildAttributeValue("last", 0, out) && out.equals("v"));
    // GetChildContentSb takes the tag as it stands, so the leading blank makes it miss and empty
    // its output. ChildContentMatches trims the tag and finds the child.
    EXPECT_TRUE(!xml.GetChildContentSb(" last", out) && out.empty());
    EXPECT_TRUE(xml.ChildContentMatches(" last", "Z*", false));
    EXPECT_EQ(xml.GetChildContent("none"), nullptr);

    int number = 7;
    EXPECT_TRUE(!xml.TryGetChildIntValue("none", number) && number == 7);
    EXPECT_TRUE(xml.TryGetChildIntValue("count", number) && number == 4);

    XString text = XString::fromUtf8("stale");
    EXPECT_TRUE(xml.GetChildContentX(XString::fromUtf8("first"), text));
    EXPECT_TRUE(xml.AppendChildContentX(XString::fromUtf8("last"), text));
    EXPECT_EQ(text.utf8View(), "1z");
    EXPECT_TRUE(!xml.GetChildTagX(4, text) && text.empty());
}

TEST(ClsXml, FindsTheChildThatItMadeForATagWithBlanks) {
    ClsXml xml = loaded("<r/>");
    // Blanks inside a tag become underscores when the child is made. The second round must look it
    // up by the same changed name, or it would add a second a_b instead of reaching 2 + 2 = 4 and
    // 3 + 3 = 6.
    for (int round = 0; round < 2; ++round) {
        xml.UpdateChildContent("a b", "1");
        xml.AddToChildContent(" n m ", 2);
        xml.GetOrCreateChild("x y ")->AddToContent(3);
    }
    EXPECT_EQ(compact(xml), "<r><a_b>1</a_b><n_m>4</n_m><x_y>6</x_y></r>");
}

/// The elements and attributes that Python's parser finds in the text, or its error.
std::string strictlyRead(const std::string& xml) {
    // Sorting the names makes the output independent of the order of attributes. A parse error
    // becomes part of the output, so a failed comparison shows its reason.
    return test::outputOf(test::python(R"(
import sys, xml.etree.ElementTree as ET
try:
    for element in ET.fromstring(sys.stdin.buffer.read()).iter():
        print(element.tag, sorted(element.attrib))
except ET.ParseError as error:
    print('error', error)
)"),
                          xml);
}

TEST(ClsXml, RefusesNamesThatAreNotXmlNames) {
    const char* refused[] = {
        "title><script>alert(1)</script><x",
        "a=\"1\" onload",
        "1st",
        "-a",
        "a\"b",
        "a>",
        "<a",
        "a/b",
        "a&b",
        "",
        "\xC3",
        "a\xC3\xA9\xFF",
        "a\xC1\xA1",     // "a" in two bytes, which UTF-8 forbids
        "a\xED\xA0\x80", // a surrogate by itself
    };
    for (const char* name : refused) {
        // With a fresh document for each name, the one change that may remain is the child c,
        // which RenameChildren must leave with its old name.
        ClsXml xml = loaded("<r/>");
        EXPECT_FALSE(xml.put_Tag(name)) << name;
        EXPECT_EQ(xml.NewChild(name, "v"), nullptr) << name;
        xml.NewChild2(name, "v");
        xml.NewFirstChild2(name, "v");
        xml.UpdateChildContent(name, "v");
        xml.AddToChildContent(name, 1);
        EXPECT_EQ(xml.GetOrCreateChild(name), nullptr) << name;
        EXPECT_FALSE(xml.AddAttribute(name, "v")) << name;
        EXPECT_FALSE(xml.UpdateAttribute(name, "v")) << name;
        EXPECT_FALSE(xml.SetAttribute(name, "v")) << name;
        xml.AddToAttribute(name, 1);
        xml.NewChild2("c", "");
        xml.RenameChildren("c", name);
        EXPECT_EQ(strictlyRead(written(xml)), "r []\nc []\n") << name;
        StringBuffer log;
        xml.GetTextLog(log);
        EXPECT_THAT(log.getString(), testing::HasSubstr("Not an XML name")) << name;
    }

    ClsXml xml = loaded("<r/>");
    // The prefixed tag is accepted but replaced at once, because Python's parser rejects a prefix
    // that has no namespace declaration.
    EXPECT_TRUE(xml.put_Tag("feed:r") && xml.put_Tag("r-2"));
    xml.NewChild2(" my tag ", "");
    xml.NewChild2("_x.y-z\xC3\xA9\xE6\x97\xA5", "");
    EXPECT_TRUE(xml.AddAttribute(" lang ", "en") && xml.UpdateAttribute("\xC3\xA9", "1"));
    EXPECT_EQ(strictlyRead(written(xml)), "r-2 ['lang', '\xC3\xA9']\nmy_tag []\n_x.y-z\xC3\xA9\xE6\x97\xA5 []\n");
}

TEST(ClsXml, RemovesAndMovesChildren) {
    ClsXml xml = loaded("<r><a>1</a><b>2</b><a>3</a><c>4<d k='deep'/></c><b>5</b><b>6</b><e>2</e></r>");
    // The 1 is already first and stays. The 4 then passes the 3, and the 5 passes the 6, so
    // 1234562 becomes 1243652.
    xml.MoveChildEarlier("1");
    xml.MoveChildEarlier("4");
    xml.MoveChildLater("5");
    EXPECT_EQ(childContents(xml), "1243652");
    xml.RemoveChildrenWithContent("2");
    xml.RenameChildren(" c ", "b");
    xml.RenameChildren("b", " ");
    // The tag comes from the first child, which this call itself removes; it must still serve to
    // find the 3 after that. The blank new name in the line above changes nothing.
    xml.RemoveChildrenWithTag(xml.GetChildTag(0));
    EXPECT_EQ(childContents(xml), "465");

    // The search reaches below the children, since d lies inside the element holding 4. The next
    // call gives an empty attribute name, which asks for no attribute, and takes the first b, now
    // without its d.
    EXPECT_EQ(compact(*xml.ExtractChildByName("d", " k ", "de*")), R"(<d k="deep"></d>)");
    EXPECT_EQ(compact(*xml.ExtractChildByName(" b ", "", nullptr)), "<b>4</b>");
    EXPECT_FALSE(xml.ExtractChildByIndex(5));
    EXPECT_EQ(xml.RemoveAllChildren(), 2);
    EXPECT_EQ(compact(xml), "<r></r>");
}

TEST(ClsXml, KeepsCountedListsInContent) {
    ClsXml xml = loaded("<r>3|apple|1|pear|</r>");
    VertBarList list;
    xml.GetVertBarList(list);
    xml.SetChildVertBarList("fruit", list);
    list.incrementExact("pear");
    xml.SetChildVertBarList("fruit", list);
    EXPECT_EQ(childContents(xml), "3|apple|2|pear|");
    EXPECT_TRUE(xml.ChildVertBarContains("fruit", "pear"));
    EXPECT_FALSE(xml.ChildVertBarContains("fruit", "pea"));
    // A missing child empties the list, which still held apple and pear.
    xml.GetChildVertBarList("none", list);
    EXPECT_EQ(list.getCount(), 0);
}

TEST(TreeNode, KeepsTagsOfAnyLengthThroughRenames) {
    const std::string longTag = "an-element-whose-name-is-long";
    ClsXml xml = loaded("<" + longTag + "><b/></" + longTag + ">");
    TreeNode& root = xml.getNode();
    EXPECT_EQ(root.tag(), longTag);
    EXPECT_STREQ(root.getTag(), longTag.c_str());

    const struct {
        std::size_t from;
        std::size_t count;
    } renames[] = {{0, 14}, {0, 15}, {3, 17}, {5, 0}};
    for (const auto& rename : renames) {
        root.setTag(longTag.substr(0, 20));
        // The new tag is a view into the old one, so setTag must not destroy the characters before
        // it has copied them. For {3, 17} the tag an-element-whose-nam becomes element-whose-nam.
        root.setTag(root.tag().substr(rename.from, rename.count)); // from the tag itself
        EXPECT_EQ(root.tag(), longTag.substr(0, 20).substr(rename.from, rename.count));
        EXPECT_EQ(std::strlen(root.getTag()), rename.count);
    }
    root.setTag("a");
    root.getFirstChild()->setTag(longTag);
    EXPECT_EQ(compact(xml), "<a><" + longTag + "></" + longTag + "></a>");
}

TEST(TreeNode, InsertsChildrenInSortedPosition) {
    const ClsXml xml = loaded("<r><a/><b>1</b><b>3</b><c/></r>");
    TreeNode& root = xml.getNode();
    const StringPair name("name", "x");
    root.insertNewChildSorted("b", "2");
    // No b has the attribute name="x" yet, so one is made after the other b elements. The second
    // call must return that same node, not another new one.
    TreeNode& created = root.findOrCreateChild("b", &name);
    EXPECT_EQ(&root.findOrCreateChild("b", &name), &created);
    // An index below zero inserts at the front. The tree must keep the new node after the
    // temporary reference from createRoot is gone.
    EXPECT_TRUE(root.insertChildAt(-4, *TreeNode::createRoot("z")));
    EXPECT_EQ(compact(xml), R"(<r><z></z><a></a><b>1</b><b>2</b><b>3</b><b name="x"></b><c></c></r>)");
}

TEST(TreeNode, ExchangesContentWithWideText) {
    const NodeRef node = TreeNode::createRoot("a");
    EXPECT_TRUE(node->getContentBstr().isNull());
    node->setContentBstr(BSTR(u"é<"));
    // The flag is worked out from the content: the character < in it makes the writer use a CDATA
    // section instead of an escape.
    node->updateCdataFlag();
    EXPECT_EQ(compact(ClsXml(*node)), "<a><![CDATA[é<]]></a>");
    EXPECT_EQ(node->getContentBstr(), BSTR(u"é<"));
}

} // namespace
} // namespace Zandrel
