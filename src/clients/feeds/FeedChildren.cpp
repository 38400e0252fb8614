#include "clients/feeds/FeedChildren.h"

#include "base/Ascii.h"
#include "base/DateParser.h"
#include "base/Entities.h"
#include "base/StringBuffer.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"
#include "xml/XmlNames.h"

namespace Zandrel::feed {

TreeNode* childAt(const ClsXml& parent, const char* tag, int index) {
    std::string room;
    return tag ? parent.getNode().getNthChildWithTag(index, tagForName(tag, room)) : nullptr;
}

int countChildren(const ClsXml& parent, const char* tag) {
    std::string room;
    return tag ? parent.getNode().numChildrenWithTag(tagForName(tag, room)) : 0;
}

void removeChildren(ClsXml& parent, const char* tag) {
    std::string room;
    if (tag)
        parent.getNode().removeChildrenWithTag(tagForName(tag, room));
}

void decode(std::string_view text, StringBuffer& out) {
    out = StringBuffer(decodedEntities(text, EntityEncoding::Utf8));
}

bool setAttribute(ClsXml& parent, const char* tag, int index, const char* name, const char* value) {
    TreeNode* child = childAt(parent, tag, index);
    return child && name && ClsXml(*child).UpdateAttribute(name, value);
}

bool readIsoDate(std::string_view text, SYSTEMTIME& out) {
    out = {};
    if (DateParser::parseIso8601Date(text, out) || DateParser::parseIso8601Date(std::string(text) + "T00:00:00Z", out))
        return true;
    out = {};
    return false;
}

} // namespace Zandrel::feed
