#pragma once

#include <velmora/DateTime.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsXml;
}

namespace Velmora {

/// An Atom feed, or one entry.
///
/// The members work on the element's direct children. An `index` counts among the children that have the `tag`, whose
/// prefix is part of it ("app:draft"); a `tag` is trimmed, and a blank in it becomes `_` as in the element it adds.
/// When the document is written, markup in text is escaped, but an entity such as `&amp;` is taken to be escaped
/// already. The members that give an index give -1 when they add nothing.
///
/// An entry that `GetEntry` gives shares the document: its edits show in the feed, and either may outlive the other.
class VELMORA_API Atom {
public:
    /// A document of one empty element, `unnamed`. Go on with `NewFeed`, `NewEntry`, `LoadXml` or a download.
    Atom() noexcept;
    Atom(Atom&& other) noexcept;
    Atom& operator=(Atom&& other) noexcept;
    ~Atom();

    // Whole documents. These move this object to a new document; entries taken from the old one keep that.

    /// Starts a `feed` that holds only a `generator`. It has no namespace until you set "xmlns" with `SetTopAttr`.
    void NewFeed() noexcept;

    /// Starts an empty `entry`.
    void NewEntry() noexcept;

    /// Loads XML text, passing over any faults in it. Text that holds no element changes nothing. The text is read as
    /// UTF-8 unless it starts with a byte-order mark or with "<" in UTF-16 or UTF-32, or is not valid UTF-8 and
    /// declares its encoding: then it is read as that says, as a file is. Text read as UTF-8 that is not valid reads as
    /// windows-1252 where none of its bytes above ASCII forms UTF-8, and otherwise with U+FFFD for each fault.
    void LoadXml(const std::string& xmlStr) noexcept;

    /// Fetches an http or https URL and loads the body. False when the request fails (also when the body passes
    /// 64 MiB, decoded, or the responses take five minutes), the status is 400 or more, a redirect is not followed or
    /// the body holds no element; the document is then one empty element, `unnamed`.
    [[nodiscard]] bool DownloadAtom(const std::string& url) noexcept;

    /// As `DownloadAtom`, through an HTTP proxy.
    [[nodiscard]] bool DownloadAtomByProxy(const std::string& url, const std::string& proxyDomain,
                                           int proxyPort) noexcept;

    /// This element and all below it as XML text in UTF-8, with CR LF before and after it; for a whole document, after
    /// its declaration, if it has one, which then names UTF-8 if it names an encoding at all. The document keeps the
    /// encoding it declares.
    std::string ToXmlString() const noexcept;

    // Entries

    /// The number of `entry` children.
    int get_NumEntries() const noexcept;

    /// The `entry` child at `index`; a new, empty document when there is none.
    Atom GetEntry(int index) const noexcept;

    /// Appends the root element of the text, such as an entry's `ToXmlString`, and gives its index. Text that holds no
    /// element adds nothing. The text is read as `LoadXml` reads it.
    int AddEntry(const std::string& xmlStr) noexcept;

    // Elements

    /// The number of children with the tag.
    int GetElementCount(const std::string& tag) const noexcept;

    /// Whether a child has the tag.
    bool HasElement(const std::string& tag) const noexcept;

    /// The child's text, with entities and numeric references decoded; empty when there is no such child. If its
    /// "type" holds "xml" or "xhtml": the first element inside it as XML text, with CR LF before and after it, or
    /// without one its text undecoded.
    std::string GetElement(const std::string& tag, int index) const noexcept;

    /// Appends a child that holds plain text, and gives its index.
    int AddElement(const std::string& tag, const std::string& value) noexcept;

    /// Appends a child of the type "html" that holds the HTML as text, and gives its index.
    int AddElementHtml(const std::string& tag, const std::string& html) noexcept;

    /// Appends a child without a type that holds the root element of `xml`, and gives its index. Text that holds no
    /// element adds nothing.
    int AddElementXml(const std::string& tag, const std::string& xml) noexcept;

    /// As `AddElementXml`, with the type "application/xhtml+xml". The XHTML is written as it was given: its white space
    /// between elements stays, and no line break is added inside it. So is a loaded `content`, `summary`, `title` or
    /// kin of that type or "xhtml".
    int AddElementXHtml(const std::string& tag, const std::string& xhtml) noexcept;

    /// Makes plain text all that the child holds, and removes its type. A missing child is added if `index` is 0.
    void UpdateElement(const std::string& tag, int index, const std::string& value) noexcept;

    /// As `UpdateElement`, with the type "html".
    void UpdateElementHtml(const std::string& tag, int index, const std::string& html) noexcept;

    /// As `UpdateElement`, with the root element of `xml` and the type "text/xml". Text that holds no element changes
    /// nothing.
    void UpdateElementXml(const std::string& tag, int index, const std::string& xml) noexcept;

    /// As `UpdateElementXml`, with the type "application/xhtml+xml", and written as `AddElementXHtml` says.
    void UpdateElementXHtml(const std::string& tag, int index, const std::string& xhtml) noexcept;

    /// Removes the child, if there is one.
    void DeleteElement(const std::string& tag, int index) noexcept;

    // Dates, all in UTC

    /// The child's ISO 8601 date. No value when it is missing or unreadable.
    std::optional<DateTime> GetElementDate(const std::string& tag, int index) const noexcept;

    /// As `AddElement`, with a date. One that does not exist adds nothing.
    int AddElementDate(const std::string& tag, const DateTime& dt) noexcept;

    /// As `UpdateElement`, with a date. One that does not exist changes nothing.
    void UpdateElementDate(const std::string& tag, int index, const DateTime& dt) noexcept;

    // Attributes

    /// An attribute of this element itself, with only XML's five entities decoded; empty when there is none.
    std::string GetTopAttr(const std::string& attrName) const noexcept;

    /// Adds or replaces an attribute of this element itself.
    void SetTopAttr(const std::string& attrName, const std::string& value) noexcept;

    /// The decoded value of the child's attribute; empty when either is missing.
    std::string GetElementAttr(const std::string& tag, int index, const std::string& attrName) const noexcept;

    /// Adds or replaces an attribute of the child. Does nothing when there is no such child.
    void SetElementAttr(const std::string& tag, int index, const std::string& attrName,
                        const std::string& value) noexcept;

    /// Removes an attribute of the child, if both exist.
    void DeleteElementAttr(const std::string& tag, int index, const std::string& attrName) noexcept;

    // Persons, whose `tag` is "author" or "contributor"

    /// Appends a person. An empty `uri` or `email` is left out.
    void AddPerson(const std::string& tag, const std::string& name, const std::string& uri,
                   const std::string& email) noexcept;

    /// Sets all three fields of the person, empty ones too. Does nothing when there is no such person.
    void UpdatePerson(const std::string& tag, int index, const std::string& name, const std::string& uri,
                      const std::string& email) noexcept;

    /// Removes the person, if there is one.
    void DeletePerson(const std::string& tag, int index) noexcept;

    /// The person's field `tag2`, such as "name", with only XML's five entities decoded; empty when there is none.
    std::string GetPersonInfo(const std::string& tag, int index, const std::string& tag2) const noexcept;

    // Links

    /// Appends a `link`. An empty `title` or `typ` (the media type) is left out.
    void AddLink(const std::string& rel, const std::string& href, const std::string& title,
                 const std::string& typ) noexcept;

    /// The "href" of the nearest `link` at any depth whose "rel" matches `relName`, in which `*` stands for any text.
    /// A link without "rel" is an alternate link. So a feed's own links come before its entries'. Only XML's five
    /// entities are decoded. Empty when there is none.
    std::string GetLinkHref(const std::string& relName) const noexcept;

private:
    friend class Adoption;

    /// For null, an empty document.
    explicit Atom(std::unique_ptr<Zandrel::ClsXml> xml) noexcept;

    std::unique_ptr<Zandrel::ClsXml> m_xml;
};

} // namespace Velmora
