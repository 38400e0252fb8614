// Parses any bytes, as text and as data, and writes the tree. What was written must read back as a tree of the same
// shape and, with trimming, be written again byte for byte. Input with characters that XML cannot carry may change
// once, as the writer leaves them out and so may bare the blanks beside them; what it gives must then hold. Where the
// text is not UTF-8, what is left out may join the bytes beside it into U+FFFE or U+FFFF, which the next round leaves
// out in turn: each such round writes less, until one writes what it read.

#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "base/XmlEscaping.h"
#include "xml/LevelWalk.h"
#include "xml/TreeNode.h"

#include <cstdlib>

using namespace Zandrel;

namespace {

bool haveSameShape(TreeNode& a, TreeNode& b) {
    LevelWalk other(b);
    for (LevelWalk walk(a); walk.current(); walk.advance(), other.advance()) {
        if (walk.current()->getNumChildren() != other.current()->getNumChildren())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LogNull log;
    const bool trim = size % 2 == 0;
    static_cast<void>(TreeNode::parseXmlText(asText({data, size}), log, nullptr, trim));
    DataBuffer bytes(ByteView(data, size));
    const NodeRef root = TreeNode::parseXmlData(bytes, nullptr, log, trim);
    if (!root)
        return 0;
    root->toXmlFileData(bytes);

    // As a child it is written without the prologue, which is kept as found, however broken.
    const NodeRef holder = TreeNode::createRoot("holder");
    holder->appendChild(*root);
    StringBuffer written;
    root->toXml(written);
    const NodeRef again = TreeNode::parseXmlString(written.view(), log, nullptr, trim);
    if (!(again && haveSameShape(*root, *again)))
        std::abort();
    if (trim) {
        StringBuffer rewritten;
        again->toXml(rewritten);
        std::string store;
        if (carriedXml(asText({data, size}), store).size() != size) {
            do {
                written = std::move(rewritten);
                const NodeRef settled = TreeNode::parseXmlString(written.view(), log, nullptr, trim);
                rewritten.clear();
                settled->toXml(rewritten);
            } while (rewritten.getSize() < written.getSize());
        }
        if (rewritten.view() != written.view())
            std::abort();
    }
    return 0;
}
