#pragma once

#include <velmora/BlogPost.h>
#include <velmora/Export.h>

#include <memory>
#include <optional>
#include <string>

namespace Zandrel {
class ClsBlog;
}

namespace Velmora {

/// One blog of a `Blogger` account: its title, its URLs and a copy of the login. It does not need the account.
class VELMORA_API Blog {
public:
    /// An empty blog, to be filled by `FromString`.
    Blog() noexcept;
    Blog(Blog&& other) noexcept;
    Blog& operator=(Blog&& other) noexcept;
    ~Blog();

    /// The title, in this object only.
    std::string get_Title() const noexcept;
    void put_Title(const std::string& title) noexcept;

    // Publishing

    /// Creates a post, always over TLS. True for any status from 200 to 299.
    [[nodiscard]] bool UploadNewPost(const BlogPost& post) noexcept;

    /// Where the post that was last created can be read; empty when the server did not say.
    std::string get_UploadedPostUrl() const noexcept;

    // The recent posts, counted from 0

    /// Replaces them with the entries of the blog's feed. False, with no posts, when the request fails, a redirect is
    /// not followed, or the reply is not empty but holds no element.
    [[nodiscard]] bool DownloadRecentPosts() noexcept;

    /// How many there are.
    int get_NumPosts() const noexcept;

    /// The feed as it was downloaded.
    std::string get_RecentPostsXml() const noexcept;

    /// Whether there is a post at `index`.
    bool HasBlogPost(int index) const noexcept;

    /// A copy of a post, with the blog's login. No value when there is none.
    std::optional<BlogPost> GetPost(int index) const noexcept;

    /// The `Title` of a post; no value when there is no such post.
    std::optional<std::string> GetPostTitle(int index) const noexcept;

    /// Likewise its `Content`.
    std::optional<std::string> GetPostContent(int index) const noexcept;

    /// Deletes a post on the server, as `BlogPost::Delete` does. It stays in this list until the next download.
    [[nodiscard]] bool DeletePost(int index) noexcept;

    // Keeping a blog for later

    /// The title, the URLs and the login as one line. The password can be read from it, so keep it as secret as that.
    std::string ToString() const noexcept;

    /// Takes all of those from such a line. A text with fewer than five comma-separated parts changes nothing.
    void FromString(const std::string& text) noexcept;

private:
    std::unique_ptr<Zandrel::ClsBlog> m_blog;
};

} // namespace Velmora
