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

/// A post of the Atom 0.3 publishing interface: one entry document, and the login under which it is changed.
///
/// A text that the entry lacks reads as empty. Nothing reaches the server before `UploadEdits` or
/// `Blog::UploadNewPost`.
class VELMORA_API BlogPost {
public:
    /// An entry that holds only its generator and the present time as `Issued`.
    BlogPost() noexcept;
    BlogPost(BlogPost&& other) noexcept;
    BlogPost& operator=(BlogPost&& other) noexcept;
    ~BlogPost();

    // The entry

    /// The title, as plain text. An entity such as `&amp;` is taken to be escaped already.
    std::string get_Title() const noexcept;
    void put_Title(const std::string& title) noexcept;

    /// The body, as one `div` of XHTML. What is put must be well-formed; it is trimmed, and wrapped in a `div` unless
    /// it is a single one. It is written, sent and read back as it was put, white space between elements included, and
    /// with no line break before or after the `div`.
    std::string get_Content() const noexcept;
    void put_Content(const std::string& xhtml) noexcept;

    /// The first author's name. Putting one of the author's three fields leaves the other two alone.
    std::string get_AuthorName() const noexcept;
    void put_AuthorName(const std::string& name) noexcept;

    /// The address of the author's site.
    std::string get_AuthorUri() const noexcept;
    void put_AuthorUri(const std::string& uri) noexcept;

    /// The author's mail address.
    std::string get_AuthorEmail() const noexcept;
    void put_AuthorEmail(const std::string& address) noexcept;

    /// The identifier, which the server gives.
    std::string get_Id() const noexcept;
    void put_Id(const std::string& id) noexcept;

    /// Whether the post is to stay unpublished.
    bool get_Draft() const noexcept;
    void put_Draft(bool draft) noexcept;

    /// Where the post is changed and deleted. Putting it does nothing unless the entry has such a link already.
    std::string get_EditUrl() const noexcept;
    void put_EditUrl(const std::string& url) noexcept;

    /// Where the post is read: the link whose "rel" is "alternate", or that has no "rel". Likewise, putting it adds no
    /// link.
    std::string get_AlternateUrl() const noexcept;
    void put_AlternateUrl(const std::string& url) noexcept;

    // Dates, in UTC. One that is absent or unreadable has no value, and putting one that does not exist does nothing.

    /// When the post was published.
    std::optional<DateTime> get_Issued() const noexcept;
    void put_Issued(const DateTime& date) noexcept;

    /// When it was last changed.
    std::optional<DateTime> get_Modified() const noexcept;
    void put_Modified(const DateTime& date) noexcept;

    /// When it was begun.
    std::optional<DateTime> get_Created() const noexcept;
    void put_Created(const DateTime& date) noexcept;

    // The entry as XML, which never holds the login

    /// The whole document, in UTF-8, with a declaration that says so if it names an encoding; CR LF twice after the
    /// declaration, or once before the root of a document loaded without one.
    std::string ToXmlString() const noexcept;

    /// Writes the document to a file. False when that fails.
    [[nodiscard]] bool SaveToXmlFile(const std::string& filename) noexcept;

    /// Replaces the document. False, with nothing changed, when the file cannot be read or holds no element.
    [[nodiscard]] bool LoadXmlFile(const std::string& filename) noexcept;

    // The server

    /// The name of the account. No value until it is put, which `Blog::GetPost` does.
    std::optional<std::string> get_Login() const noexcept;
    void put_Login(const std::string& name) noexcept;

    /// Likewise its password.
    std::optional<std::string> get_Password() const noexcept;
    void put_Password(const std::string& password) noexcept;

    /// Sends the entry to its `EditUrl`, always over TLS. What is sent is issued now, and has neither the id nor the
    /// other two dates; this object does not change. True for any status from 200 to 299; false without an `EditUrl`.
    [[nodiscard]] bool UploadEdits() noexcept;

    /// Deletes the post at its `EditUrl`. Succeeds and fails as `UploadEdits` does.
    [[nodiscard]] bool Delete() noexcept;

private:
    friend class Adoption;

    /// Takes over the entry; for null, a new entry as the default constructor makes it. No login or password.
    explicit BlogPost(std::unique_ptr<Zandrel::ClsXml> xml) noexcept;

    std::unique_ptr<Zandrel::ClsXml> m_xml;
    std::optional<std::string> m_login;
    std::optional<std::string> m_password;
};

} // namespace Velmora
