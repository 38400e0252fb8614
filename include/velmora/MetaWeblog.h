#pragma once

#include <velmora/BlogPost1.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsMetaWeblog;
}

namespace Velmora {

/// A client of the MetaWeblog XML-RPC interface: it creates, fetches and edits posts, and uploads files.
///
/// A call fails when the server cannot be reached, or answers with a fault or with anything but an XML-RPC response.
/// Titles and contents are escaped on their way, but the five entities of XML and numeric references are taken to be
/// escaped already: `&lt;` arrives as `<`, and `&nbsp;` as `&nbsp;`.
class VELMORA_API MetaWeblog {
public:
    /// A client with no service and no account.
    MetaWeblog() noexcept;
    MetaWeblog(MetaWeblog&& other) noexcept;
    MetaWeblog& operator=(MetaWeblog&& other) noexcept;
    ~MetaWeblog();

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
    /// (`parameter 4, member "title"`) and what is wrong with it. Nor is a media object whose file cannot be read; the
    /// story names the file and tells what the system reported (missing, a folder, a failed read).
    std::string get_LastErrorText() const noexcept;

    // Single posts. Without `publish`, a post is a draft.

    /// Creates a post and gives its id; no value for a failure.
    [[nodiscard]] std::optional<std::string> NewPost(const std::string& blogId, const std::string& title,
                                                     const std::string& content, bool publish) noexcept;

    /// Replaces the title and the body of a post. False unless the server answers "true".
    [[nodiscard]] bool EditPost(const std::string& postId, const std::string& title, const std::string& content,
                                bool publish) noexcept;

    /// Fetches a post; no value for a failure.
    [[nodiscard]] std::optional<BlogPost1> GetPost(const std::string& postId) noexcept;

    /// Sends a fetched post back: its title, its body with what follows the "more" break, its date and its line-break
    /// flag. These texts arrive exactly as they stand, entities included. False unless the server answers "true".
    [[nodiscard]] bool UploadChanges(const BlogPost1& post, bool publish) noexcept;

    /// Stores a file on the server under `remoteFilename` and gives its URL. No value when the file cannot be read
    /// (then nothing is sent, and `get_LastErrorText` says which file and why), the call fails or the reply names no
    /// URL. The whole file is held in memory.
    [[nodiscard]] std::optional<std::string> NewMediaObject(const std::string& blogId, const std::string& localFilename,
                                                            const std::string& remoteFilename) noexcept;

    // Recent posts

    /// Fetches the latest `numPosts` posts and gives the number that came; -1, and an empty list, for a failure.
    [[nodiscard]] int GetRecentPosts(const std::string& blogId, int numPosts) noexcept;

    /// The number of posts that `GetRecentPosts` fetched.
    int get_NumRecentPosts() const noexcept;

    /// A copy of the post at `index`; no value when there is none.
    std::optional<BlogPost1> GetRecentPost(int index) const noexcept;

    /// The id of the post at `index`; no value when there is none.
    std::optional<std::string> GetRecentPostId(int index) const noexcept;

    /// The title of the post at `index`; no value when there is none.
    std::optional<std::string> GetRecentPostTitle(int index) const noexcept;

    /// The body of the post at `index`; no value when there is none.
    std::optional<std::string> GetRecentPostDescrip(int index) const noexcept;

    /// A `recentPosts` element that holds each post as `BlogPost1::ToXmlString` writes it.
    std::string RecentPostsToXml() const noexcept;

private:
    std::unique_ptr<Zandrel::ClsMetaWeblog> m_mwl;
};

} // namespace Velmora
