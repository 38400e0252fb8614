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

/// One element of an RSS feed: the whole document, a channel, an item or an image.
///
/// The members work on the element's direct children, so the items of an RSS 2.0 feed are found through its channel.
/// A `tag` means the first child that has it, prefix included ("dc:creator"); the members that begin with `M` take an
/// index among those that do. A `tag` is trimmed, and a blank in it becomes `_`, in setting and in reading alike, so
/// "a b" means the child `a_b`. Text that is read has its entities and numeric references decoded.
///
/// An object that a member gives shares the document: its edits show in the feed, and either may outlive the other.
class VELMORA_API Rss {
public:
    /// An empty RSS 2.0 document.
    Rss() noexcept;
    Rss(Rss&& other) noexcept;
    Rss& operator=(Rss&& other) noexcept;
    ~Rss();

    // Whole documents. These move this object to a new document; objects taken from the old one keep that.

    /// Starts an empty RSS 2.0 document.
    void NewRss() noexcept;

    /// Loads a file in the encoding that it declares. False, with nothing changed, when it cannot be read or holds no
    /// element. Any XML loads, and faults in it are passed over.
    [[nodiscard]] bool LoadRssFile(const std::string& path) noexcept;

    /// Loads XML text. False, with nothing changed, when it holds no element. The text is read as UTF-8 unless it
    /// starts with a byte-order mark or with "<" in UTF-16 or UTF-32, or is not valid UTF-8 and declares its encoding:
    /// then it is read as that says, as a file is. Text read as UTF-8 that is not valid reads as windows-1252 where
    /// none of its bytes above ASCII forms UTF-8, and otherwise with U+FFFD for each ill-formed part.
    [[nodiscard]] bool LoadRssString(const std::string& text) noexcept;

    /// Fetches an http or https URL and loads the body. False when the request fails (also when the body passes
    /// 64 MiB, decoded, or the responses take five minutes), the status is 400 or more, a redirect is not followed or
    /// the body holds no element; the document is then one empty element, `unnamed`.
    [[nodiscard]] bool DownloadRss(const std::string& url) noexcept;

    /// As `DownloadRss`, through an HTTP proxy.
    [[nodiscard]] bool DownloadRssByProxy(const std::string& url, const std::string& proxyHost, int proxyPort) noexcept;

    /// This element and all below it as XML text in UTF-8, with CR LF before and after it; for a whole document, after
    /// its declaration, if it has one, which then names UTF-8 if it names an encoding at all. The document keeps the
    /// encoding it declares.
    std::string ToXmlString() const noexcept;

    // Channels, items and the image. For a missing one, the getters give a new, empty RSS document.

    /// Appends an empty `channel` and gives it.
    Rss AddNewChannel() noexcept;

    /// Appends an empty `item` and gives it.
    Rss AddNewItem() noexcept;

    /// Appends an empty `image` and gives it.
    Rss AddNewImage() noexcept;

    /// The number of `channel` children.
    int get_NumChannels() const noexcept;

    /// The number of `item` children.
    int get_NumItems() const noexcept;

    /// The `channel` child at `index`.
    Rss GetChannel(int index) const noexcept;

    /// The `item` child at `index`.
    Rss GetItem(int index) const noexcept;

    /// The first `image` child.
    Rss GetImage() const noexcept;

    // Values

    /// The number of children with the tag.
    int GetCount(const std::string& tag) const noexcept;

    /// Removes every child with the tag.
    void Remove(const std::string& tag) noexcept;

    /// The child's text; empty when there is no such child.
    std::string GetString(const std::string& tag) const noexcept;

    /// Sets the child's text, and adds the child if there is none. Markup is escaped when the feed is written, but an
    /// entity such as `&amp;` is taken to be escaped already.
    void SetString(const std::string& tag, const std::string& value) noexcept;

    /// The text of the child at `index`; empty when there is no such child.
    std::string MGetString(const std::string& tag, int index) const noexcept;

    /// Sets the text of the child at `index`. False when there is no such child.
    bool MSetString(const std::string& tag, int index, const std::string& value) noexcept;

    /// The decimal number with which the child's text begins, or 0.
    int GetInt(const std::string& tag) const noexcept;

    /// As `SetString`, with a decimal number.
    void SetInt(const std::string& tag, int value) noexcept;

    /// The child's RFC 822 or ISO 8601 date, in UTC. No value when it is missing or unreadable.
    std::optional<DateTime> GetDate(const std::string& tag) const noexcept;

    /// As `SetString`, with a local time: the fields are written as they stand, followed by the local zone's present
    /// offset. A date that does not exist changes nothing.
    void SetDate(const std::string& tag, const DateTime& date) noexcept;

    /// As `SetDate`, with the current time.
    void SetDateNow(const std::string& tag) noexcept;

    // Attributes of children

    /// The value of the child's attribute; empty when either is missing.
    std::string GetAttr(const std::string& tag, const std::string& name) const noexcept;

    /// Adds or replaces an attribute of the child. Does nothing when there is no such child.
    void SetAttr(const std::string& tag, const std::string& name, const std::string& value) noexcept;

    /// As `GetAttr`, for the child at `index`.
    std::string MGetAttr(const std::string& tag, int index, const std::string& name) const noexcept;

    /// As `SetAttr`, for the child at `index`. False when there is no such child.
    bool MSetAttr(const std::string& tag, int index, const std::string& name, const std::string& value) noexcept;

private:
    friend class Adoption;

    /// For null, an empty RSS 2.0 document.
    explicit Rss(std::unique_ptr<Zandrel::ClsXml> xml) noexcept;

    std::unique_ptr<Zandrel::ClsXml> m_xml;
};

} // namespace Velmora
