#pragma once

#include <velmora/BlogPost1.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsBlogger1;
}

namespace Velmora {

/// A client of the Blogger 1.0 XML-RPC interface: the account's blogs and profile, and its posts.
///
/// A call fails when the server cannot be reached, or answers with a fault or with anything but an XML-RPC response.
/// Titles and contents are escaped on their way, but the five entities of XML and numeric references are taken to be
/// escaped already: `&lt;` arrives as `<`, and `&nbsp;` as `&nbsp;`.
class VELMORA_API Blogger1 {
public:
    /// A client with no service and no account.
    Blogger1() noexcept;
    Blogger1(Blogger1&& other) noexcept;
    Blogger1& operator=(Blogger1&& other) noexcept;
    ~Blogger1();

    // Settings

    /// The http or https URL of the service, such as "https://blog.example/xmlrpc.php".
    std::string get_ServiceUrl() const noexcept;
    void put_ServiceUrl(const std::string& url) noexcept;

    /// The account's name. It is sent in each call, and as the HTTP login too.
    std::string get_Login() const noexcept;
    void put_Login(const std::string& login) noexcept;

    /// The account's password. Only an https URL keeps it secret.
    std::string get_Password() const noexcept;
    void put_Password(const std::string& password) noexcept;

    /// The host of an HTTP proxy; at first empty, for none.
    std::string get_ProxyDomain() const noexcept;
    void put_ProxyDomain(const std::string& host) noexcept;

    /// The port of the proxy; at first 80.
    int get_ProxyPort() const noexcept;
    void put_ProxyPort(int port) noexcept;

    /// The story of the last call, as text: why it was not sent, or the log of its HTTP request, after a line that
    /// says why a call failed (no response, an HTTP error status, a fault's code and string, a reply that is not a
    /// method response). A call is not sent when a text in it is not UTF-8, or holds U+FFFE, U+FFFF or a control
    /// character other than TAB, LF and CR, which XML 1.0 cannot carry even as a reference; the story names that text
    /// (`parameter 4, member "title"`) and what is wrong with it.
    std::string get_LastErrorText() const noexcept;

    /// The application key that begins each call. Most servers ignore it, so the default will usually do.
    std::string get_AppKey() const noexcept;
    void put_AppKey(const std::string& key) noexcept;

    // The user

    /// Fetches the profile. What the server leaves out is empty, and so is everything after a failure.
    [[nodiscard]] bool GetUserInfo() noexcept;

    /// The user's home page.
    std::string get_UserUrl() const noexcept;

    /// The server's id of the user.
    std::string get_UserId() const noexcept;

    /// The user's first name.
    std::string get_FirstName() const noexcept;

    /// The user's last name.
    std::string get_LastName() const noexcept;

    /// The user's e-mail address.
    std::string get_Email() const noexcept;

    /// The user's nickname.
    std::string get_NickName() const noexcept;

    // The user's blogs

    /// Fetches the list of blogs, which is empty after a failure. A blog without a URL or an id is left out.
    [[nodiscard]] bool GetUsersBlogs() noexcept;

    /// The number of blogs that `GetUsersBlogs` fetched.
    int get_NumBlogs() const noexcept;

    /// The id of the blog at `index`; empty when there is none.
    std::string GetBlogId(int index) const noexcept;

    /// The URL of the blog at `index`; empty when there is none.
    std::string GetBlogUrl(int index) const noexcept;

    /// The name of the blog at `index`; empty when there is none.
    std::string GetBlogName(int index) const noexcept;

    // Writing posts. Without `publish`, a post is a draft.

    /// Creates a post and gives its id; no value for a failure.
    [[nodiscard]] std::optional<std::string> NewPost(const std::string& blogId, const std::string& content,
                                                     bool publish) noexcept;

    /// As `NewPost`. The interface has no titles, so this one goes before the content, as a `title` element.
    [[nodiscard]] std::optional<std::string> NewPostWithTitle(const std::string& blogId, const std::string& title,
                                                              const std::string& content, bool publish) noexcept;

    /// Replaces the content of a post. False when the call fails or the server answers "false".
    [[nodiscard]] bool EditPost(const std::string& postId, const std::string& content, bool publish) noexcept;

    /// As `EditPost`, with a title as in `NewPostWithTitle`.
    [[nodiscard]] bool EditPostWithTitle(const std::string& postId, const std::string& title,
                                         const std::string& content, bool publish) noexcept;

    /// Deletes a post; `publish` asks the server to rebuild the blog. False as for `EditPost`.
    [[nodiscard]] bool DeletePost(const std::string& postId, bool publish) noexcept;

    // Recent posts

    /// Fetches the latest `numPosts` posts and gives the number that came; -1, and an empty list, for a failure.
    [[nodiscard]] int GetRecentPosts(const std::string& blogId, int numPosts) noexcept;

    /// The number of posts that `GetRecentPosts` fetched.
    int get_NumRecentPosts() const noexcept;

    /// A copy of the post at `index`; no value when there is none.
    std::optional<BlogPost1> GetPost(int index) const noexcept;

    /// The id of the post at `index`; no value when there is none.
    std::optional<std::string> GetPostId(int index) const noexcept;

    /// The title of the post at `index`; no value when there is none.
    std::optional<std::string> GetPostTitle(int index) const noexcept;

    /// The body of the post at `index`; no value when there is none.
    std::optional<std::string> GetPostDescription(int index) const noexcept;

    /// A `recentPosts` element that holds each post as `BlogPost1::ToXmlString` writes it.
    std::string RecentPostsToXml() const noexcept;

private:
    std::unique_ptr<Zandrel::ClsBlogger1> m_blogger;
};

} // namespace Velmora
