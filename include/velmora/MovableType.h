#pragma once

#include <velmora/DateTime.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsMovableType;
}

namespace Velmora {

/// A client of the MovableType XML-RPC extensions: titles of recent posts, categories, trackbacks and publishing.
///
/// A call fails when the server cannot be reached, or answers with a fault or with anything but an XML-RPC response.
/// Each download replaces one list, or leaves it as it was when it fails; an item that lacks one of its values is left
/// out. An index beyond a list gives an empty text, false or no value.
class VELMORA_API MovableType {
public:
    /// A client with no service and no account.
    MovableType() noexcept;
    MovableType(MovableType&& other) noexcept;
    MovableType& operator=(MovableType&& other) noexcept;
    ~MovableType();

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

    // Posts

    /// Publishes a post, or rebuilds its page. False when the call fails or the server answers "false".
    [[nodiscard]] bool PublishPost(const std::string& postId) noexcept;

    /// Fetches the titles of the latest `numPosts` posts and gives the number that came; -1 for a failure.
    [[nodiscard]] int GetRecentPosts(const std::string& blogId, int numPosts) noexcept;

    /// The number of posts that `GetRecentPosts` fetched.
    int get_NumRecentPosts() const noexcept;

    /// The id of the post at `index`.
    std::string GetRecentPostId(int index) const noexcept;

    /// The id of the author of the post at `index`.
    std::string GetRecentPostUserId(int index) const noexcept;

    /// The title of the post at `index`.
    std::string GetRecentPostTitle(int index) const noexcept;

    /// The date of the post at `index`, in UTC; one without a zone is taken as it stands. No value if it is unreadable.
    std::optional<DateTime> GetRecentPostDate(int index) const noexcept;

    // The blog's categories

    /// Fetches the categories. Of several with the same id or the same name, the first is kept.
    [[nodiscard]] bool GetCategoryList(const std::string& blogId) noexcept;

    /// The number of categories that `GetCategoryList` fetched.
    int get_NumCategories() const noexcept;

    /// The name of the category at `index`.
    std::string GetCategoryName(int index) const noexcept;

    /// The id of the category at `index`.
    std::string GetCategoryId(int index) const noexcept;

    /// The id of the category with exactly this name; empty when there is none.
    std::string GetCategoryIdByName(const std::string& catName) const noexcept;

    // One post's categories: fetch the list, edit it here, and send it. At most one category is the primary one.

    /// Fetches the categories of a post.
    [[nodiscard]] bool GetPostCategories(const std::string& postId) noexcept;

    /// The number of categories in the list.
    int get_NumPostCategories() const noexcept;

    /// The name of the category at `index`.
    std::string GetPostCatName(int index) const noexcept;

    /// The id of the category at `index`.
    std::string GetPostCatId(int index) const noexcept;

    /// Whether the category at `index` is the primary one.
    bool GetPostCatIsPrimary(int index) const noexcept;

    /// Appends a category, unless its id is listed already.
    void AddPostCategory(const std::string& catId, const std::string& catName, bool isPrimary) noexcept;

    /// Removes the category with this id and gives 1; -1 when it is not listed.
    int RemovePostCatById(const std::string& catId) noexcept;

    /// Removes the first category with this name and gives 1; -1 when it is not listed.
    int RemovePostCatByName(const std::string& catName) noexcept;

    /// Makes a category the primary one and gives the length of the list; -1 when it is not listed.
    int SetPrimaryCat(const std::string& catId) noexcept;

    /// Gives a post the listed categories, in place of those that it had. False as for `PublishPost`.
    [[nodiscard]] bool UpdatePostCategories(const std::string& postId) noexcept;

    // Trackbacks

    /// Fetches the trackback pings that a post has received.
    [[nodiscard]] bool GetTrackbackPings(const std::string& postId) noexcept;

    /// The number of pings that `GetTrackbackPings` fetched.
    int get_NumTrackbacks() const noexcept;

    /// The title of the ping at `index`.
    std::string GetTrackbackTitle(int index) const noexcept;

    /// The URL of the ping at `index`.
    std::string GetTrackbackUrl(int index) const noexcept;

    /// The IP address of the sender of the ping at `index`.
    std::string GetTrackbackIP(int index) const noexcept;

private:
    std::unique_ptr<Zandrel::ClsMovableType> m_mt;
};

} // namespace Velmora
