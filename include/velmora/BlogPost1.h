#pragma once

#include <velmora/DateTime.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsBlogPost1;
}

namespace Velmora {

/// One post that `MetaWeblog` or `Blogger1` has fetched. It is a copy: edit it, then send it with
/// `MetaWeblog::UploadChanges`. Its texts are those that the server holds, with no XML escaping added or removed.
class VELMORA_API BlogPost1 {
public:
    /// An empty post, for `FromXmlString` to fill.
    BlogPost1() noexcept;
    BlogPost1(BlogPost1&& other) noexcept;
    BlogPost1& operator=(BlogPost1&& other) noexcept;
    ~BlogPost1();

    /// The whole post as a `blogPost` element, with the fields that have no member here, such as `mt_text_more`.
    std::string ToXmlString() const noexcept;

    /// Replaces the post with one that `ToXmlString` wrote. What the text lacks is left empty.
    void FromXmlString(const std::string& xml) noexcept;

    /// The server's id of the post.
    std::string get_PostId() const noexcept;

    /// The server's id of the author.
    std::string get_UserId() const noexcept;

    /// The URL of the post.
    std::string get_Link() const noexcept;

    /// The permanent URL of the post.
    std::string get_PermaLink() const noexcept;

    /// The title.
    std::string get_Title() const noexcept;
    void put_Title(const std::string& title) noexcept;

    /// The body, usually HTML. From `MetaWeblog` it ends at the "more" break, if there is one.
    std::string get_Description() const noexcept;
    void put_Description(const std::string& description) noexcept;

    /// The date of the post as it travels: ISO 8601 text.
    std::string get_DateCreatedStr() const noexcept;
    void put_DateCreatedStr(const std::string& text) noexcept;

    /// That text as a date in UTC; one without a zone is taken as it stands. No value when it is empty or unreadable.
    std::optional<DateTime> get_DateCreated() const noexcept;

    /// Sets the text from a date in UTC, as in "2005-01-02T10:05:09Z". A date that does not exist changes nothing.
    void put_DateCreated(const DateTime& date) noexcept;

private:
    friend class Adoption;
    friend class MetaWeblog;

    /// Takes over the record. For null, every member gives its failure value, as after a move.
    explicit BlogPost1(std::unique_ptr<Zandrel::ClsBlogPost1> post) noexcept;

    std::unique_ptr<Zandrel::ClsBlogPost1> m_post;
};

} // namespace Velmora
