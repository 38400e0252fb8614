#pragma once

#include "platform/TimeRecords.h"

#include <memory>
#include <string_view>

namespace Zandrel {

class ClsXml;
class StringBuffer;
class XString;

/// The vocabulary of Atom. Each operation works on the children of the element that its handle stands on, be that a
/// feed or an entry.
///
/// Text is UTF-8, and a null tag names no child. An index counts among the children that have the tag, and a twin
/// ending in "0" uses index 0. Readers replace `out`, and give false and an empty text when they find nothing.
class ClsAtom {
public:
    /// What an adding operation gives for XML that holds no element.
    static constexpr int kNotAdded = -1;

    ClsAtom() = delete;

    // Whole documents. The handle moves to the new root.

    /// A feed that holds only our `generator`, and an empty entry. Neither has a namespace.
    static void NewFeed(ClsXml& xml);
    static void NewEntry(ClsXml& xml);

    /// See `feed::download`.
    [[nodiscard]] static bool DownloadAtom(ClsXml& xml, const char* url);
    [[nodiscard]] static bool DownloadAtomByProxy(ClsXml& xml, const char* url, const XString& proxyHost,
                                                  int proxyPort);

    // Entries

    static int get_NumEntries(const ClsXml& xml);

    /// Null when there is none.
    static std::unique_ptr<ClsXml> GetEntry(const ClsXml& xml, int index);

    /// Appends the root element of `text`, whatever its tag, and gives its index. The text is read as
    /// `ClsXml::LoadXml` reads a view: it may hold NUL bytes, as UTF-16 does.
    static int AddEntry(ClsXml& xml, std::string_view text);

    // Elements

    static int GetElementCount(const ClsXml& xml, const char* tag);
    static bool HasElement(const ClsXml& xml, const char* tag);

    /// These append a child and give its index; for a null tag they add nothing and give 0. The HTML and XHTML forms
    /// set its "type". The XML and XHTML forms parse the text, and put its root element under the child.
    static int AddElement(ClsXml& xml, const char* tag, const char* text);
    static int AddElementHtml(ClsXml& xml, const char* tag, const char* html);
    static int AddElementXml(ClsXml& xml, const char* tag, const char* text);
    static int AddElementXHtml(ClsXml& xml, const char* tag, const char* xhtml);

    /// These replace the content, the children and the "type" of a child. A missing one is added if `index` is 0.
    /// XML that holds no element changes nothing.
    static void UpdateElement(ClsXml& xml, const char* tag, int index, const char* text);
    static void UpdateElement0(ClsXml& xml, const char* tag, const char* text) { UpdateElement(xml, tag, 0, text); }
    static void UpdateElementHtml(ClsXml& xml, const char* tag, int index, const char* html);
    static void UpdateElementXml(ClsXml& xml, const char* tag, int index, const char* text);
    static void UpdateElementXHtml(ClsXml& xml, const char* tag, int index, const char* xhtml);

    /// The decoded content. When "type" holds "xml" or "xhtml": the first element inside as XML text, or without one
    /// the content as it is.
    static bool GetElement(const ClsXml& xml, const char* tag, int index, StringBuffer& out);
    static bool GetElement0(const ClsXml& xml, const char* tag, StringBuffer& out) {
        return GetElement(xml, tag, 0, out);
    }
    static bool GetElementX(const ClsXml& xml, const char* tag, int index, XString& out);

    /// As `GetElement`, but the element inside XML content is written as it stands in the document, without the line
    /// breaks that `GetElement` puts before and after it: for content that reads back as it was put.
    static bool GetElementAsPut(const ClsXml& xml, const char* tag, int index, StringBuffer& out);

    static void DeleteElement(ClsXml& xml, const char* tag, int index);
    static void DeleteAllElements(ClsXml& xml, const char* tag);

    // Dates. The fields are written as they stand, followed by "Z".

    static int AddElementDate(ClsXml& xml, const char* tag, const SYSTEMTIME& date);
    static void UpdateElementDate(ClsXml& xml, const char* tag, int index, const SYSTEMTIME& date);
    static void UpdateElementDate0(ClsXml& xml, const char* tag, const SYSTEMTIME& date) {
        UpdateElementDate(xml, tag, 0, date);
    }

    /// In UTC. False, with `out` zeroed, when the child is missing or holds no ISO 8601 date.
    static bool GetElementDate(const ClsXml& xml, const char* tag, int index, SYSTEMTIME& out);
    static bool GetElementDate0(const ClsXml& xml, const char* tag, SYSTEMTIME& out) {
        return GetElementDate(xml, tag, 0, out);
    }

    /// The local time with its offset.
    static void GetCurrentDate(StringBuffer& out);

    // Attributes. Those of a child are decoded; those of the handle's own element are not.

    static bool GetElementAttribute(const ClsXml& xml, const char* tag, int index, const char* name, StringBuffer& out);
    static bool GetElementAttribute0(const ClsXml& xml, const char* tag, const char* name, StringBuffer& out) {
        return GetElementAttribute(xml, tag, 0, name, out);
    }
    static bool GetElementAttributeX(const ClsXml& xml, const char* tag, int index, const char* name, XString& out);

    /// These give false for a null name or a missing child.
    static bool SetElementAttribute(ClsXml& xml, const char* tag, int index, const char* name, const char* value);
    static bool SetElementAttribute0(ClsXml& xml, const char* tag, const char* name, const char* value) {
        return SetElementAttribute(xml, tag, 0, name, value);
    }
    static bool DeleteElementAttribute(ClsXml& xml, const char* tag, int index, const char* name);
    static bool DeleteElementAttribute0(ClsXml& xml, const char* tag, const char* name) {
        return DeleteElementAttribute(xml, tag, 0, name);
    }

    static bool GetTopLevelAttr(const ClsXml& xml, const char* name, StringBuffer& out);
    static bool GetTopLevelAttrX(const ClsXml& xml, const char* name, XString& out);

    // Persons, such as "author". A null field is left out, or left as it is.

    /// Adds nothing when all three fields are null. An empty URI or address is left out too.
    static void AddPerson(ClsXml& xml, const char* tag, const char* name, const char* uri, const char* email);

    /// A missing person is not added.
    static void UpdatePerson(ClsXml& xml, const char* tag, int index, const char* name, const char* uri,
                             const char* email);
    static void DeletePerson(ClsXml& xml, const char* tag, int index) { DeleteElement(xml, tag, index); }

    /// The content of the person's child `field`, not decoded.
    static bool GetPersonInfo(const ClsXml& xml, const char* tag, int index, const char* field, StringBuffer& out);
    static bool GetPersonInfoX(const ClsXml& xml, const char* tag, int index, const char* field, XString& out);

    // Links. `rel` is a pattern with `*`, and finds the nearest link at any depth: a feed's before its entries'.

    /// An empty title or type is left out.
    static void AddLink(ClsXml& xml, const char* rel, const char* href, const char* title, const char* type);

    /// The nearest link, level by level, whose rel matches the pattern `rel`; a link without rel is an alternate link.
    /// Not decoded.
    static bool GetLinkHref(const ClsXml& xml, const char* rel, StringBuffer& out);
    static bool GetLinkHrefX(const ClsXml& xml, const char* rel, XString& out);

    /// False when there is no such link; none is added.
    static bool SetLinkHref(ClsXml& xml, const char* rel, const char* href);
};

} // namespace Zandrel
