#include "api/Boundary.h"
#include "clients/atompub/ClsBlog.h"

#include <velmora/Blog.h>

namespace Velmora {

using namespace Zandrel;

Blog::Blog() noexcept : m_blog(makeCore<ClsBlog>()) {}

Blog::Blog(Blog&& other) noexcept = default;
Blog& Blog::operator=(Blog&& other) noexcept = default;
Blog::~Blog() = default;

std::string Blog::get_Title() const noexcept {
    return textFrom(m_blog, [](const ClsBlog& blog, XString& out) { blog.get_TitleX(out); });
}

void Blog::put_Title(const std::string& title) noexcept {
    withCore(m_blog, [&](ClsBlog& blog) { blog.put_TitleUtf8(title.c_str()); });
}

bool Blog::UploadNewPost(const BlogPost& post) noexcept {
    const std::string entry = post.ToXmlString(); // empty only for a post that was moved from
    return !entry.empty() && withCore(m_blog, [&](ClsBlog& blog) { return blog.UploadNewPostX(toX(entry)); });
}

std::string Blog::get_UploadedPostUrl() const noexcept {
    return textFrom(m_blog, [](const ClsBlog& blog, XString& out) { blog.get_UploadedPostUrlX(out); });
}

bool Blog::DownloadRecentPosts() noexcept {
    return withCore(m_blog, [](ClsBlog& blog) { return blog.DownloadRecentPosts(); });
}

int Blog::get_NumPosts() const noexcept {
    return withCore(m_blog, [](const ClsBlog& blog) { return blog.get_NumPosts(); });
}

std::string Blog::get_RecentPostsXml() const noexcept {
    return textFrom(m_blog, [](const ClsBlog& blog, XString& out) { blog.get_RecentPostsXmlX(out); });
}

bool Blog::HasBlogPost(int index) const noexcept {
    return index >= 0 && index < get_NumPosts();
}

std::optional<BlogPost> Blog::GetPost(int index) const noexcept {
    return withCore(m_blog, [&](const ClsBlog& blog) {
        std::optional<BlogPost> post = Adoption::ifAny<BlogPost>(blog.GetPostXmlObj(index));
        if (post) {
            post->put_Login(blog.get_LoginUtf8());
            post->put_Password(blog.get_PasswordUtf8());
        }
        return post;
    });
}

std::optional<std::string> Blog::GetPostTitle(int index) const noexcept {
    const std::optional<BlogPost> post = GetPost(index);
    return post ? std::optional(post->get_Title()) : std::nullopt;
}

std::optional<std::string> Blog::GetPostContent(int index) const noexcept {
    const std::optional<BlogPost> post = GetPost(index);
    return post ? std::optional(post->get_Content()) : std::nullopt;
}

bool Blog::DeletePost(int index) noexcept {
    return withCore(m_blog, [&](const ClsBlog& blog) {
        const std::unique_ptr<ClsBlogPost> post = blog.GetPost(index);
        if (!post)
            return false;
        post->put_Login(blog.get_LoginUtf8());
        post->put_Password(blog.get_PasswordUtf8());
        return post->Delete();
    });
}

std::string Blog::ToString() const noexcept {
    return textFrom(m_blog, [](const ClsBlog& blog, XString& out) { blog.toStringX(out); });
}

void Blog::FromString(const std::string& text) noexcept {
    withCore(m_blog, [&](ClsBlog& blog) { blog.fromString(text.c_str()); });
}

} // namespace Velmora
