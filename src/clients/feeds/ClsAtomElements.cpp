// Elements with typed content: text, HTML, XML, XHTML and dates.

#include "base/DateParser.h"
#include "clients/feeds/ClsAtom.h"
#include "clients/feeds/FeedChildren.h"
#include "foundation/XString.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"
#include "xml/XhtmlContent.h"

namespace Zandrel {

namespace {

constexpr const char* kType = "type";

/// How a kind of content is kept in its element.
struct ContentKind {
    const char* type; ///< null for no attribute
    bool parsed;      ///< as a child element, not as text
    bool asWritten;   ///< its white space is text, so the element is written as it was given
};

constexpr ContentKind kText{nullptr, false, false};
constexpr ContentKind kHtml{"html", false, false};
constexpr ContentKind kUntypedXml{nullptr, true, false};
constexpr ContentKind kXml{"text/xml", true, false};
constexpr ContentKind kXhtml{kXhtmlType.data(), true, true};

NodeRef parsedContent(const char* text, ContentKind kind) {
    return kind.asWritten ? TreeNode::parseKeepingLayout(viewOf(text))
                          : TreeNode::parseXmlBytes(asBytes(viewOf(text)), nullptr, true);
}

/// Makes `text` all that `element` holds, or a new child of `parent` when `element` is null. Gives the element; null,
/// with nothing changed, for XML that holds no element and for a tag that is not an XML name.
TreeNode* store(ClsXml& parent, const char* tag, TreeNode* element, ContentKind kind, const char* text) {
    NodeRef parsed;
    if (kind.parsed) {
        parsed = parsedContent(text, kind);
        if (!parsed)
            return nullptr;
    }
    if (!element) {
        const std::unique_ptr<ClsXml> child = parent.NewChild(tag, "");
        if (!child)
            return nullptr;
        element = &child->getNode();
    }

    element->removeAllChildren();
    element->setContent(parsed ? "" : viewOf(text));
    if (parsed)
        element->appendChild(*parsed);
    if (kind.type)
        element->updateAttribute(kType, kind.type);
    else
        element->removeAttribute(kType);
    if (kind.asWritten)
        element->keepLayout();
    return element;
}

int add(ClsXml& xml, const char* tag, ContentKind kind, const char* text) {
    if (!tag)
        return 0;
    const TreeNode* added = store(xml, tag, nullptr, kind, text);
    return added ? feed::countChildren(xml, added->getTag()) - 1 : ClsAtom::kNotAdded;
}

void update(ClsXml& xml, const char* tag, int index, ContentKind kind, const char* text) {
    TreeNode* element = feed::childAt(xml, tag, index);
    if (element || (tag && index == 0))
        store(xml, tag, element, kind, text);
}

bool holdsXml(const TreeNode& element) {
    const StringBuffer type(element.attributeValue(kType));
    return type.containsNoCase("xhtml") || type.containsNoCase("xml");
}

/// How `elementText` writes the element inside XML content.
enum class XmlText { OnItsOwn, AsPut };

bool elementText(const ClsXml& xml, const char* tag, int index, XmlText form, StringBuffer& out) {
    const TreeNode* element = feed::childAt(xml, tag, index);
    if (!element) {
        out.clear();
    } else if (!holdsXml(*element)) {
        feed::decode(element->content(), out);
    } else if (TreeNode* inner = element->getFirstChild()) {
        if (form == XmlText::OnItsOwn) {
            ClsXml(*inner).GetXml(out);
        } else {
            out.clear();
            inner->toXmlAlone(out);
        }
    } else {
        out.setString(element->content());
    }
    return element != nullptr;
}

StringBuffer dateText(const SYSTEMTIME& date) {
    StringBuffer text;
    DateParser::formatIso8601Utc(date, text);
    return text;
}

} // namespace

int ClsAtom::GetElementCount(const ClsXml& xml, const char* tag) {
    return feed::countChildren(xml, tag);
}

bool ClsAtom::HasElement(const ClsXml& xml, const char* tag) {
    return feed::childAt(xml, tag, 0) != nullptr;
}

int ClsAtom::AddElement(ClsXml& xml, const char* tag, const char* text) {
    return add(xml, tag, kText, text);
}

int ClsAtom::AddElementHtml(ClsXml& xml, const char* tag, const char* html) {
    return add(xml, tag, kHtml, html);
}

int ClsAtom::AddElementXml(ClsXml& xml, const char* tag, const char* text) {
    return add(xml, tag, kUntypedXml, text);
}

int ClsAtom::AddElementXHtml(ClsXml& xml, const char* tag, const char* xhtml) {
    return add(xml, tag, kXhtml, xhtml);
}

void ClsAtom::UpdateElement(ClsXml& xml, const char* tag, int index, const char* text) {
    update(xml, tag, index, kText, text);
}

void ClsAtom::UpdateElementHtml(ClsXml& xml, const char* tag, int index, const char* html) {
    update(xml, tag, index, kHtml, html);
}

void ClsAtom::UpdateElementXml(ClsXml& xml, const char* tag, int index, const char* text) {
    update(xml, tag, index, kXml, text);
}

void ClsAtom::UpdateElementXHtml(ClsXml& xml, const char* tag, int index, const char* xhtml) {
    update(xml, tag, index, kXhtml, xhtml);
}

bool ClsAtom::GetElement(const ClsXml& xml, const char* tag, int index, StringBuffer& out) {
    return elementText(xml, tag, index, XmlText::OnItsOwn, out);
}

bool ClsAtom::GetElementAsPut(const ClsXml& xml, const char* tag, int index, StringBuffer& out) {
    return elementText(xml, tag, index, XmlText::AsPut, out);
}

bool ClsAtom::GetElementX(const ClsXml& xml, const char* tag, int index, XString& out) {
    return fillX(out, [&](StringBuffer& text) { return GetElement(xml, tag, index, text); });
}

void ClsAtom::DeleteElement(ClsXml& xml, const char* tag, int index) {
    if (TreeNode* element = feed::childAt(xml, tag, index))
        element->removeFromTree();
}

void ClsAtom::DeleteAllElements(ClsXml& xml, const char* tag) {
    feed::removeChildren(xml, tag);
}

int ClsAtom::AddElementDate(ClsXml& xml, const char* tag, const SYSTEMTIME& date) {
    return AddElement(xml, tag, dateText(date).getString());
}

void ClsAtom::UpdateElementDate(ClsXml& xml, const char* tag, int index, const SYSTEMTIME& date) {
    UpdateElement(xml, tag, index, dateText(date).getString());
}

bool ClsAtom::GetElementDate(const ClsXml& xml, const char* tag, int index, SYSTEMTIME& out) {
    StringBuffer text;
    GetElement(xml, tag, index, text);
    return feed::readIsoDate(text.view(), out);
}

void ClsAtom::GetCurrentDate(StringBuffer& out) {
    DateParser::currentTimeIso8601(out);
}

} // namespace Zandrel
