#pragma once

#include "clients/xmlrpc/PostClient.h"

namespace Zandrel {

/// The client of the Blogger 1.0 interface. Narrow texts are UTF-8; a null id or content fails without a request.
/// A call that fails leaves what it was to fill empty.
class ClsBlogger1 : public PostClient {
public:
    ClsBlogger1() : PostClient("VelmoraBlogger/1.0") {}

    /// The first parameter of every call. Most servers ignore it.
    void get_AppKey(XString& out) const { out = m_appKey; }
    void put_AppKey(const XString& key) { m_appKey = key; }

    // The account's blogs. One without a URL or an id is left out.

    [[nodiscard]] bool GetUsersBlogs();
    int get_NumBlogs() const { return static_cast<int>(m_blogs.size()); }
    bool GetBlogId(int index, XString& out) const { return getText(m_blogs, index, &UserBlog::blogid, out); }
    bool GetBlogUrl(int index, XString& out) const { return getText(m_blogs, index, &UserBlog::url, out); }
    bool GetBlogName(int index, XString& out) const { return getText(m_blogs, index, &UserBlog::blogName, out); }

    // The user's profile

    [[nodiscard]] bool GetUserInfo();
    void get_BlogUrl(XString& out) const { out.setFromUtf8(m_user.url); }
    void get_UserId(XString& out) const { out.setFromUtf8(m_user.id); }
    void get_FirstName(XString& out) const { out.setFromUtf8(m_user.firstName); }
    void get_LastName(XString& out) const { out.setFromUtf8(m_user.lastName); }
    void get_Email(XString& out) const { out.setFromUtf8(m_user.email); }
    void get_NickName(XString& out) const { out.setFromUtf8(m_user.nickName); }

    // Posts. The interface has no titles, so one that is not null goes before the content, as a `title` element.

    [[nodiscard]] bool NewPost(const char* blogId, const char* content, bool publish, XString& postId) const {
        return NewPost2(blogId, nullptr, content, publish, postId);
    }
    [[nodiscard]] bool NewPost2(const char* blogId, const char* title, const char* content, bool publish,
                                XString& postId) const;

    [[nodiscard]] bool EditPost(const char* postId, const char* content, bool publish) const {
        return EditPost2(postId, nullptr, content, publish);
    }
    [[nodiscard]] bool EditPost2(const char* postId, const char* title, const char* content, bool publish) const;

    [[nodiscard]] bool DeletePost(const char* postId, bool publish) const;

    /// The number of posts that are now in the list, or -1.
    [[nodiscard]] int DownloadRecentPosts(const XString& blogId, int count);

private:
    struct UserBlog {
        std::string url;
        std::string blogName;
        std::string blogid;
    };

    struct User {
        std::string url;
        std::string id;
        std::string firstName;
        std::string lastName;
        std::string nickName;
        std::string email;
    };

    xmlrpc::Value appKey() const { return xmlrpc::exactText(m_appKey.utf8View()); }

    XString m_appKey = XString::fromUtf8("F0E1D2C3B4A59687");
    User m_user;
    std::vector<UserBlog> m_blogs;
};

} // namespace Zandrel
