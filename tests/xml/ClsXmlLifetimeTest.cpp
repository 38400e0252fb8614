/*
 * Checks how long XML trees live when handles, held nodes and moved elements are released in
 * different orders and on different threads. The usual pattern is to keep or move some part of a
 * document, drop the rest, and compare the serialised text of what was kept with what it should
 * be. Some tests also compare the heap with a reading taken before the documents were loaded, so
 * that memory held too long shows up too. Where a second thread releases handles, it is joined
 * before the final checks. One helper builds the large feed that three of the tests share.
 */
#include "support/Files.h"
#include "support/HeapUse.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"
#include "xml/TreeInfo.h"
#include "xml/TreeNode.h"
#include "xml/XmlTestSupport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <thread>

namespace Zandrel {
namespace {

using namespace test;

TEST(ClsXmlLifetime, HandlesGoInAnyOrderAcrossEdits) {
    // Sorted to begin with, because next_permutation stops after the last order in sequence; this
    // way the loop covers all 120 orders.
    std::array<std::size_t, 5> order = {0, 1, 2, 3, 4};
    do {
        std::array<std::unique_ptr<ClsXml>, 5> handles;
        handles[0] = std::make_unique<ClsXml>(loaded("<a><b><c/></b><d><e/></d></a>"));
        handles[1] = handles[0]->SearchForTag(nullptr, "c");
        handles[2] = handles[0]->SearchForTag(nullptr, "e");
        handles[3] = std::make_unique<ClsXml>(loaded("<x><y/></x>"));
        handles[4] = handles[3]->FirstChild();
        // Moves <b> with its <c> out of the first document and under <y>. The swap then puts <a>
        // under <x> and leaves <y> as the root that handle 0 stands on.
        ASSERT_TRUE(handles[4]->AddChildTree(handles[0]->FirstChild().get()));
        ASSERT_TRUE(handles[0]->SwapTree(handles[4].get()));
        // Cuts <b> off from <y>. Only handle 1, on <c>, still holds it, so three documents exist
        // from here on.
        handles[0]->RemoveAllChildren();

        const char* documents[] = {"<y></y>", "<b><c></c></b>", "<x><a><d><e></e></d></a></x>"};
        for (const std::size_t going : order) {
            // Handles 0 and 1 each have a document to themselves, while 2, 3 and 4 share the one
            // under <x>, hence the min. Each document is checked just before a handle on it goes,
            // when earlier releases may already have taken the others.
            EXPECT_EQ(compact(*handles[going]->GetRoot()), documents[std::min<std::size_t>(going, 2)]);
            handles[going].reset();
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ClsXmlLifetime, ADetachedElementBecomesADocumentOfItsOwn) {
    ClsXml xml = loaded("<?xml version='1.0'?><a><b><c/></b></a>");
    const int serial = xml.get_DocumentSerial();
    ASSERT_TRUE(xml.MoveToFirstChild());
    // Taken before the removal, to show that a handle deeper in the subtree follows it into the
    // new document.
    const auto inner = xml.FirstChild();
    xml.RemoveFromTree();
    EXPECT_EQ(compact(xml), "<b><c></c></b>");
    EXPECT_NE(xml.get_DocumentSerial(), serial);
    EXPECT_EQ(xml.get_DocumentSerial(), inner->get_DocumentSerial());
    // The two are xml and inner; the old document no longer counts either of them.
    EXPECT_EQ(xml.getNode().getTreeRefCount(), 2U);
    // <b> is a root now, so there is no parent to move to.
    EXPECT_FALSE(xml.MoveToParent());
}

TEST(ClsXmlLifetime, AnItemOutlivesALargeFeedWhoseMemoryGoesWithIt) {
    const std::string feed = sampleFeed(200);
    // Read after the feed's text is built, so that the text belongs to the baseline and only the
    // trees count against the limit.
    const std::size_t before = heapBytesInUse();
    ClsXml digest;
    // The loaded feed is a temporary that goes at the end of this statement, so the item has to
    // live on in digest without it.
    ASSERT_TRUE(digest.AddChildTree(loaded(feed).FirstChild()->LastChild().get()));
    const auto link = digest.SearchForTag(nullptr, "link");
    link->AppendToContent("#comments");
    EXPECT_STREQ(link->get_Content(), "https://journal.example.org/posts/199#comments");

    link->Clear();
    digest.RemoveAllChildren();
    EXPECT_LT(heapBytesInUse(), before + feed.size() / 2);
}

// A feed this large is built in blocks, which its document gives back at once when it goes. Loaded from a file, it
// keeps its texts inside the file's text, which must then live as long as any of them.
TEST(ClsXmlLifetime, ItemsMovedOutOfALargeFeedOutliveItWhicheverThreadFreesIt) {
    const std::string feed = sampleFeed(300);
    const TempDirectory folder;
    const std::string path = folder.write("feed.xml", feed);
    ASSERT_TRUE(ClsXml().LoadXmlFile(path.c_str(), true)); // so that what loading files sets up once is there before
    const std::size_t before = heapBytesInUse();
    // Even rounds parse from memory and odd ones from the file, since the two keep their texts
    // differently.
    for (int round = 0; round < 4; ++round) {
        auto source = std::make_unique<ClsXml>();
        if (round % 2 == 0)
            ASSERT_TRUE(source->LoadXml(feed.c_str()));
        else
            ASSERT_TRUE(source->LoadXmlFile(path.c_str(), true));
        ClsXml digest;
        // Takes the last item each time, so 299 comes first in digest, followed by 298 and 297.
        // That is why the link found below ends in 299.
        for (int item = 0; item < 3; ++item)
            ASSERT_TRUE(digest.AddChildTree(source->FirstChild()->LastChild().get()));
        const auto link = digest.SearchForTag(nullptr, "link");
        std::vector<std::unique_ptr<ClsXml>> intoSource;
        // Handles on children 4 to 203 of the channel, two or three on each. They hold the source
        // document as well, so the thread that lets go last is the one that frees it.
        for (int i = 0; i < 500; ++i)
            intoSource.push_back(source->FirstChild()->GetChild(4 + i % 200)->FirstChild());

        const auto title = digest.SearchForTag(nullptr, "title");
        const auto description = digest.SearchForTag(nullptr, "description");
        // Copied into strings before the feed goes, so that the later comparison does not rest on
        // the memory under test.
        const std::string titleText = title->get_Content();
        const std::string descriptionText = description->get_Content();
        // Makes sure that cutting the text to 50 characters below really shortens it.
        ASSERT_GT(descriptionText.size(), 100U);
        ASSERT_EQ(descriptionText.find("&lt;"), std::string::npos); // decoded once, as read

        // From here until the join, this thread edits the moved items while either thread may be
        // freeing the feed they came from.
        std::thread other([&intoSource] { intoSource.clear(); });
        source.reset();
        link->AppendToContent("#comments");
        description->put_Content(descriptionText.substr(0, 50).c_str());
        other.join();
        EXPECT_STREQ(link->get_Content(), "https://journal.example.org/posts/299#comments");
        EXPECT_EQ(title->get_Content(), titleText);
        EXPECT_EQ(description->get_Content(), descriptionText.substr(0, 50));
        EXPECT_EQ(digest.get_NumChildren(), 3);
    }
    // One allowance for all four rounds together, so leftovers that add up from round to round
    // count against it.
    EXPECT_LT(heapBytesInUse(), before + feed.size() / 2);
}

/// A large feed, with a stylesheet, and an item whose element holds mixed text and an attribute kept as written.
std::string largeFeedWithEverything() {
    std::string feed = sampleFeed(300);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // The stylesheet is inserted by the length of the declaration, so the feed must begin with
    // exactly this text.
    EXPECT_TRUE(feed.starts_with(declaration));
    // Decoded once, the title reads "&#65;"; decoded a second time it would become "A". Written
    // out again it must be "&amp;#65;", which shows up either mistake.
    feed.insert(declaration.size(), "<?xml-stylesheet href=\"look.xsl\" type=\"text/xsl\" title=\"&amp;#65;\"?>\n");
    const std::string extra = R"(<item><note ref="&amp;#65;">one <b>two</b> three</note></item>)";
    // Placed before the last closing tag, this becomes the last item of the channel, number 301
    // after the 300 of the sample.
    feed.insert(feed.rfind("</channel>"), extra);
    return feed;
}

// An unedited large feed gives its blocks back whole. What was built in them for it, and what its look-ups keep, must
// go with it, and what others still hold must stay.
TEST(ClsXmlLifetime, WhatOthersHoldOutlivesAnUneditedLargeFeed) {
    const std::string feed = largeFeedWithEverything();
    const std::size_t before = heapBytesInUse();

    NodeRef heldDeclaration;
    NodeRef heldStylesheet;
    {
        const ClsXml source = loaded(feed);
        const TreeInfo& document = source.getNode().getTreeInfo();
        heldDeclaration = NodeRef(document.getDeclarationNode());
        // Guards the call to front() below, which needs at least one element.
        ASSERT_EQ(document.getStylesheetNodes().size(), 1U);
        heldStylesheet = document.getStylesheetNodes().front();
    }
    EXPECT_EQ(heldDeclaration->attributeValue("encoding"), "utf-8");
    EXPECT_EQ(heldStylesheet->attributeValue("href"), "look.xsl");
    // Lets go of both elements, so that nothing they hold is counted in the heap reading at the
    // end.
    heldDeclaration = NodeRef();
    heldStylesheet = NodeRef();

    ClsXml copy = loaded("<copy/>");
    // The feed is again a temporary; the copied attribute must not depend on its text once this
    // statement is over.
    copy.getNode().copyAttributesFrom(loaded(feed).SearchForTag(nullptr, "note")->getNode());
    EXPECT_EQ(compact(copy), R"(<copy ref="&amp;#65;"></copy>)");
    copy.getNode().removeAllAttributes();

    for (int round = 0; round < 3; ++round) {
        const ClsXml source = loaded(feed);
        const auto channel = source.FirstChild();
        ASSERT_EQ(channel->NumChildrenHavingTag("item"), 301); // look-ups that keep indexes
        ASSERT_TRUE(channel->GetNthChildWithTag("item", 300));
        EXPECT_EQ(compact(*source.SearchForTag(nullptr, "note")),
                  R"(<note ref="&amp;#65;">one <b>two</b> three</note>)");
    }
    // A tighter limit than in the tests above: an eighth of the feed's size, after five loads of
    // it.
    EXPECT_LT(heapBytesInUse(), before + feed.size() / 8);
}

// Every way to keep a part of an unedited large feed, or to move one out of it: what is kept reads the same after the
// feed's handle goes, on this thread or on another while it is read.
TEST(ClsXmlLifetime, WhatIsKeptOfALargeFeedReadsTheSameAfterItGoes) {
    using Reader = std::function<std::string()>;
    using Shared = std::shared_ptr<ClsXml>;
    // std::function needs closures that can be copied, which one that captures a unique_ptr cannot
    // be.
    const auto share = [](std::unique_ptr<ClsXml> xml) { return Shared(std::move(xml)); };
    const auto item = [&](const ClsXml& source, int n) {
        return share(source.FirstChild()->GetNthChildWithTag("item", n));
    };
    const auto note = [&](const ClsXml& source) { return share(source.SearchForTag(nullptr, "note")); };
    const auto other = [] { return std::make_shared<ClsXml>(loaded("<other><kept>here</kept></other>")); };
    const auto documentOf = [](const ClsXml& xml) -> TreeInfo& { return xml.getNode().getTreeInfo(); };

    // Each keep() takes its part from the source and returns a reader that owns whatever it needs.
    // The reader must not refer to the source, which is gone when it runs for the last time.
    const struct {
        const char* way;
        std::function<Reader(ClsXml& source)> keep;
    } ways[] = {
        {"a handle on an item", [&](ClsXml& source) { return [kept = item(source, 7)] { return compact(*kept); }; }},
        {"its root and parent, from a handle",
         [&](ClsXml& source) {
             return [kept = item(source, 8)] {
                 return std::string(kept->GetRoot()->get_Tag()) + kept->GetParent()->GetChildContent("title");
             };
         }},
        {"a handle whose look-ups keep indexes",
         [&](ClsXml& source) {
             Shared channel = share(source.FirstChild());
             static_cast<void>(channel->NumChildrenHavingTag("item"));
             return [channel] { return compact(*channel->GetNthChildWithTag("item", 250)); };
         }},
        {"a paused search",
         [&](ClsXml& source) {
             // Finds the first category and, continuing from it, the second. The reader then looks
             // for the third, and since it leaves found where it is, each call gives the same
             // answer.
             Shared found = share(source.SearchForTag(nullptr, "category"));
             found = share(source.SearchForTag(found.get(), "category"));
             return [found] { return compact(*found->GetRoot()->SearchForTag(found.get(), "category")); };
         }},
        {"an item removed from the tree",
         [&](ClsXml& source) {
             Shared kept = item(source, 9);
             kept->RemoveFromTree();
             return [kept] { return compact(*kept); };
         }},
        {"an extracted item",
         [&](ClsXml& source) {
             return [kept = share(source.FirstChild()->ExtractChildByIndex(12))] { return compact(*kept); };
         }},
        {"an item added to another document",
         [&](ClsXml& source) {
             Shared digest = other();
             // The note leaves the feed here, so digest alone decides how long it lives.
             EXPECT_TRUE(digest->AddChildTree(note(source).get()));
             return [digest] { return compact(*digest); };
         }},
        {"the whole document added to another",
         [&](ClsXml& source) {
             Shared digest = other();
             EXPECT_TRUE(digest->AddChildTree(&source));
             // The feed's root comes after <kept>, so LastChild is that root and its FirstChild
             // the channel.
             return [digest] { return compact(*digest->LastChild()->FirstChild()->GetNthChildWithTag("item", 20)); };
         }},
        {"subtrees swapped with another document",
         [&](ClsXml& source) {
             Shared digest = other();
             EXPECT_TRUE(digest->FirstChild()->SwapTree(item(source, 10).get()));
             return [digest] { return compact(*digest); };
         }},
        {"elements swapped with another document",
         [&](ClsXml& source) {
             Shared digest = other();
             EXPECT_TRUE(digest->FirstChild()->SwapNode(note(source).get()));
             return [digest] { return compact(*digest); };
         }},
        {"an element copied into another document",
         [&](ClsXml& source) {
             Shared digest = other();
             digest->FirstChild()->CopyFrom(*note(source));
             return [digest] { return compact(*digest); };
         }},
        {"the declaration",
         [&](ClsXml& source) {
             const NodeRef held(documentOf(source).getDeclarationNode());
             return [held] { return std::string(held->attributeValue("encoding")); };
         }},
        {"the declaration, after the document took another",
         [&](ClsXml& source) {
             const NodeRef held(documentOf(source).getDeclarationNode());
             // The document drops its old declaration while held still refers to it, so the reader
             // must go on seeing the old encoding.
             documentOf(source).setDeclarationNode(TreeNode::createRoot("xml"));
             return [held] { return std::string(held->attributeValue("encoding")); };
         }},
        {"a stylesheet",
         [&](ClsXml& source) {
             const NodeRef held = documentOf(source).getStylesheetNodes().front();
             return [held] { return std::string(held->attributeValue("href")); };
         }},
        {"a stylesheet's attributes, copied into another document",
         [&](ClsXml& source) {
             Shared digest = other();
             digest->FirstChild()->CopyFrom(ClsXml(*documentOf(source).getStylesheetNodes().front()));
             return [digest] { return compact(*digest); };
         }},
        {"a stylesheet, swapped with an element of another document",
         [&](ClsXml& source) {
             Shared digest = other();
             const ClsXml stylesheet(*documentOf(source).getStylesheetNodes().front());
             EXPECT_TRUE(digest->FirstChild()->SwapNode(&stylesheet));
             return [digest] { return compact(*digest); };
         }},
    };
    const std::string feed = largeFeedWithEverything();
    for (const auto& way : ways) {
        for (const bool elsewhere : {false, true}) {
            SCOPED_TRACE(std::string(way.way) + (elsewhere ? ", freed on another thread while read" : ""));
            // Loaded anew for each run, because some of the ways edit the feed.
            auto source = std::make_unique<ClsXml>(loaded(feed));
            const Reader read = way.keep(*source);
            const std::string before = read();
            // Without this, a way that kept nothing would pass by comparing one empty text with
            // another.
            ASSERT_FALSE(before.empty());
            if (elsewhere) {
                std::thread freeing([&source] { source.reset(); });
                // Reads while the other thread may be in the middle of freeing the feed. The read
                // after the branches then runs when it is certainly gone.
                EXPECT_EQ(read(), before);
                freeing.join();
            } else {
                source.reset();
            }
            EXPECT_EQ(read(), before);
        }
    }
}

// A prologue element is a document of its own, which one thread may move into another while a second drops the feed.
TEST(ClsXmlLifetime, APrologueElementMovesWhileAnotherThreadDropsTheLargeFeed) {
    const std::string feed = largeFeedWithEverything();
    for (const bool stylesheet : {false, true}) {
        for (int round = 0; round < 4; ++round) {
            auto source = std::make_unique<ClsXml>(loaded(feed));
            const TreeInfo& document = source->getNode().getTreeInfo();
            // Taken before the threads part, so the element stays alive even if the feed is
            // dropped before the mover reaches it.
            const NodeRef held(stylesheet ? document.getStylesheetNodes().front().get()
                                          : document.getDeclarationNode());
            const ClsXml digest = loaded("<digest/>");
            // ASSERT_TRUE returns only from this lambda; if the move failed, the comparison after
            // the join would fail as well.
            std::thread mover([&] { ASSERT_TRUE(digest.getNode().appendChild(*held)); });
            source.reset();
            mover.join();
            // Once moved, a declaration is written as an ordinary element named xml, with its
            // pseudo-attributes as attributes.
            EXPECT_EQ(
                compact(digest),
                stylesheet
                    ? R"(<digest><xml-stylesheet href="look.xsl" type="text/xsl" title="&amp;#65;"></xml-stylesheet></digest>)"
                    : R"(<digest><xml version="1.0" encoding="utf-8"></xml></digest>)");
        }
    }
}

TEST(ClsXmlLifetime, TheOnlyHandleKeepsItsDocumentThroughEdits) {
    ClsXml xml = loaded("<a><b>1</b><c>2</c><b>3</b></a>");
    // Puts the only handle on the first <b>, so the document has to survive the change from one
    // element to another.
    xml.attachNode(xml.getNode().getFirstChild());
    xml.getNode().getParent()->moveChildLater("1");
    // The children read 123 before; the one holding 1 has moved one place later.
    EXPECT_EQ(childContents(*xml.GetRoot()), "213");
    // This also detaches the element the handle stands on, so <a> loses its last handle before its
    // own method has returned. The element lives on as a root, while <a> goes with the <c> it
    // still had.
    xml.getNode().getParent()->removeChildrenWithTag("b");
    EXPECT_EQ(compact(*xml.GetRoot()), "<b>1</b>");
}

TEST(ClsXmlLifetime, RefusesEditsThatWouldLoseElementsOrBuildACycle) {
    // Written just as compact() prints it, so the same string serves as input and as the expected
    // result.
    const std::string text = R"(<a><b k="v">x<c></c></b></a>)";
    ClsXml root = loaded(text);
    const auto middle = root.FirstChild();
    const auto leaf = middle->FirstChild();
    // The refused cases are an element under itself, an ancestor under its descendant, a null
    // argument, and swaps between ancestor and descendant from either side.
    EXPECT_FALSE(middle->AddChildTree(middle.get()));
    EXPECT_FALSE(leaf->AddChildTree(middle.get()));
    EXPECT_FALSE(leaf->AddChildTree(nullptr));
    EXPECT_FALSE(leaf->SwapTree(&root));
    EXPECT_FALSE(root.SwapTree(leaf.get()));
    EXPECT_FALSE(leaf->getNode().appendChild(root.getNode()));
    // The leaf still has a parent in another document, unlike the prologue elements that
    // appendChild accepts in the test above, which are roots.
    EXPECT_FALSE(ClsXml().getNode().appendChild(leaf->getNode()));
    // Swapping or copying an element with itself is accepted and must change nothing, as the
    // comparison below shows.
    EXPECT_TRUE(middle->SwapTree(middle.get()));
    middle->CopyFrom(*middle);
    middle->getNode().copyAttributesFrom(middle->getNode());
    EXPECT_EQ(compact(root), text);

    // SwapNode trades tag, attributes and text but leaves the children in place, giving <b
    // k="v">x<a><c></c></a></b>. Adding the leaf then moves <c> from <a> to the end of the root.
    EXPECT_TRUE(root.SwapNode(middle.get()));
    EXPECT_TRUE(root.AddChildTree(leaf.get()));
    EXPECT_EQ(compact(root), R"(<b k="v">x<a></a><c></c></b>)");
}

TEST(ClsXmlLifetime, AnotherThreadReleasesHandlesWhileTheTreeIsEdited) {
    for (int round = 0; round < 20; ++round) {
        ClsXml from = loaded("<a>" + repeated("<item><title/></item>", 50));
        ClsXml to;
        std::vector<std::unique_ptr<ClsXml>> garbage;
        // Forty handles on the title of each of the 50 items, so the other thread is releasing
        // references to the very subtrees that are being moved.
        for (int i = 0; i < 2000; ++i)
            garbage.push_back(from.GetChild(i % 50)->FirstChild());

        std::thread finaliser([&garbage] { garbage.clear(); });
        // Each pass swaps the two trees, moves one item across and swaps them back, so the trees
        // keep changing documents while their handles are counted down.
        for (int i = 0; i < 50; ++i) {
            from.SwapTree(&to);
            from.AddChildTree(to.FirstChild().get());
            from.SwapTree(&to);
            to.RemoveChildAt(1);
        }
        finaliser.join();
        // Only from and to are left, one on each document. A higher count would mean that a
        // release was lost between the threads, or credited to the wrong document.
        EXPECT_EQ(from.getNode().getTreeRefCount(), 1U);
        EXPECT_EQ(to.getNode().getTreeRefCount(), 1U);
    }
}

} // namespace
} // namespace Zandrel
