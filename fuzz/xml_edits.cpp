// Reads three bytes at a time as an operation on two of a few handles, and checks every tree after each step.

#include "base/StringBuffer.h"
#include "xml/ClsXml.h"
#include "xml/LevelWalk.h"
#include "xml/TreeNode.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace Zandrel;

namespace {

using Handle = std::unique_ptr<ClsXml>;
using Handles = std::array<Handle, 6>;

// After each step every tree that a handle points into is walked in full, so the steps are capped;
// 64 of them use at most 192 bytes.
constexpr std::size_t kMostSteps = 64;
constexpr const char* kWords[] = {"a", "b", "c", ""};
// Tags repeat among siblings and again at deeper levels, so look-ups by tag, sorts and moves have
// duplicates to tell apart.
constexpr const char* kDocument = "<a k='1'>a<b>b<c k='2'/>&amp;lt;</b><b><![CDATA[c]]></b>c<a><a>a</a></a></a>";

// Both handles are references into the array of slots, so an operation that assigns to one changes
// what later steps see. They may be the same slot.
struct Step {
    Handle& self; ///< never empty
    Handle& other;
    int number;
    const char* word;
};

// The tags cycle by three and the contents by four, so equal tags come with differing contents.
// The 26 children are nine "a", nine "b" and eight "c".
void addManyChildren(Step s) {
    for (std::size_t i = 0; i < 26; ++i)
        s.self->NewChild2(kWords[i % 3], kWords[i % 4]);
}

void write(Step s) {
    StringBuffer text;
    s.self->GetXml(text);
}

// A step's first byte, modulo the length of this table, picks the entry. Adding, removing or
// reordering entries therefore changes what saved inputs do. The other handle may be empty, which
// is why CopyFrom, needing an object, falls back on self.
constexpr void (*kOperations[])(Step) = {
    [](Step s) { s.other.reset(); },
    [](Step s) { s.other = std::make_unique<ClsXml>(*s.self); },
    [](Step s) { s.other = s.self->GetChild(s.number); },
    [](Step s) { s.other = s.self->GetParent(); },
    [](Step s) { s.other = s.self->GetRoot(); },
    [](Step s) { s.other = s.self->NextSibling(); },
    [](Step s) { s.other = s.self->GetNthChildWithTag(s.word, s.number); },
    [](Step s) { s.other = s.self->SearchForTag(s.other.get(), s.word); },
    [](Step s) { s.other = s.self->NewChild(s.word, s.self->get_Content()); },
    [](Step s) { s.other = s.self->ExtractChildByIndex(s.number); },
    [](Step s) { s.other = s.self->ExtractChildByName(s.word, "k", "*"); },
    [](Step s) { (void)s.self->LoadXml(kDocument); },
    [](Step s) { s.self->Clear(); },
    [](Step s) { s.self->attachNode(s.self->getNode().getChild(s.number)); },
    [](Step s) { s.self->MoveToPreviousSibling(); },
    [](Step s) { s.self->SearchAllForContent2(s.other.get(), "*"); },
    [](Step s) { s.self->NewFirstChild2(s.word, s.word); },
    [](Step s) { s.self->put_Tag(s.word); },
    [](Step s) { s.self->AppendToContent(s.self->get_Tag()); },
    [](Step s) { s.self->SetAttribute("k", s.word); },
    [](Step s) { s.self->RemoveFromTree(); },
    [](Step s) { s.self->RemoveChildAt(s.number); },
    [](Step s) { s.self->RemoveChildrenWithTag(s.self->GetChildTag(s.number)); },
    [](Step s) { s.self->RemoveChildrenWithContent(s.word); },
    [](Step s) { s.self->RemoveAllChildren(); },
    [](Step s) { s.self->AddChildTree(s.other.get()); },
    [](Step s) { s.self->SwapNode(s.other.get()); },
    [](Step s) { s.self->SwapTree(s.other.get()); },
    [](Step s) { s.self->CopyFrom(s.other ? *s.other : *s.self); },
    [](Step s) { s.self->RenameChildren(s.self->GetChildTag(s.number), s.word); },
    [](Step s) { s.self->MoveChildEarlier(s.word); },
    [](Step s) { s.self->MoveChildLater(s.word); },
    [](Step s) { s.self->SortByContent(s.number % 2 == 0); },
    [](Step s) { s.self->SortRecordsByAttribute(s.word, "k", true); },
    addManyChildren,
    write,
};

// Aborts by itself rather than through assert, so the checks also hold in builds that define
// NDEBUG.
void check(bool holds) {
    if (!holds)
        std::abort();
}

/// Compares the remembered look-ups with a plain scan.
void checkChildren(const TreeNode& parent) {
    const TreeNode* previous = nullptr;
    int tagged = 0;
    for (const auto& child : parent.children()) {
        check(child->getParent() == &parent && child->getRoot() == parent.getRoot());
        check(child->getPreviousSibling() == previous);
        // The running count is the child's index among those tagged "a". For children b, a, a,
        // look-ups 0 and 1 must give the second and third child.
        if (child->tag() == "a")
            check(parent.getNthChildWithTag(tagged++, "a") == child.get());
        previous = child.get();
    }
    check(parent.numChildrenWithTag("a") == tagged);
}

void checkDocument(TreeNode& root, const Handles& handles) {
    const auto pointsHere = [&](const Handle& handle) { return handle && root.contains(handle->getNode()); };
    // Handles are counted afresh from the slots. With one on the root and one on a grandchild,
    // both the tree's stored count and the count over its nodes must be 2.
    const auto count = static_cast<std::size_t>(std::count_if(handles.begin(), handles.end(), pointsHere));
    check(!root.getParent() && root.getTreeRefCount() == count && root.countSubtreeHandles() == count);
    for (LevelWalk walk(root); walk.current(); walk.advance())
        checkChildren(*walk.current());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Handles handles;
    // One or two bytes left over at the end are ignored.
    for (std::size_t at = 0; at + 3 <= std::min(size, 3 * kMostSteps); at += 3) {
        Handle& self = handles[data[at + 1] % handles.size()];
        // One byte picks both slots: 20 gives self 2 and other 3, while 7 gives slot 1 for both.
        Handle& other = handles[data[at + 1] / handles.size() % handles.size()];
        if (!self)
            self = std::make_unique<ClsXml>();
        // This byte gives a number from -1 to 62, so indexes out of range are tried too, and a
        // word. For example, 9 gives number 1 and word "b".
        const int argument = data[at + 2];
        kOperations[data[at] % std::size(kOperations)]({self, other, argument / 4 - 1, kWords[argument % 4]});
        // An edit can move nodes between trees, so the trees of all handles are checked, not just
        // those of the two used.
        for (const Handle& handle : handles) {
            if (handle)
                checkDocument(*handle->getNode().getRoot(), handles);
        }
    }
    return 0;
}
