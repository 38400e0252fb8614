#pragma once

#include "clients/atompub/ClsBlogPost.h"

#include <array>
#include <memory>
#include <string>

namespace Zandrel {

/// One blog of an Atom publishing account: where it is read and written, under which login, and its recent posts.
class ClsBlog : public ZandrelObject {
public:
    void get_TitleX(XString& out) const { out.setFromUtf8(m_title); }
    void put_TitleUtf8(const char* title) { m_title = viewOf(title); }
    void get_FeedUrlX(XString& out) const { out.setFromUtf8(m_feedUrl); }
    void put_FeedUrlUtf8(const char* url) { m_feedUrl = viewOf(url); }
    void get_PostUrlX(XString& out) const { out.setFromUtf8(m_postUrl); }
    void put_PostUrlUtf8(const char* url) { m_postUrl = viewOf(url); }

    const char* get_LoginUtf8() const { return m_login.c_str(); }
    void get_LoginX(XString& out) const { out.setFromUtf8(m_login); }
    void put_LoginUtf8(const char* login) { m_login = viewOf(login); }
    const char* get_PasswordUtf8() const { return m_password.c_str(); }
    void get_PasswordX(XString& out) const { out.setFromUtf8(m_password); }
    void put_PasswordUtf8(const char* password) { m_password = viewOf(password); }

    // The recent posts

    /// Replaces them with the blog's feed. There are none after a failure, or after an empty reply, which is a success.
    [[nodiscard]] bool DownloadRecentPosts();

    int get_NumPosts() const;

    /// The feed as it was downloaded.
    void get_RecentPostsXmlX(XString& out) const { out.setFromUtf8(m_recentPostsText.view()); }

    /// A copy of an entry, without credentials; null when there is none.
    std::unique_ptr<ClsBlogPost> GetPost(int index) const;
    std::unique_ptr<ClsXml> GetPostXmlObj(int index) const;

    // Publishing

    [[nodiscard]] bool UploadNewPostX(const XString& entry);

    /// The "alternate" link in the reply to the last upload that succeeded.
    void get_UploadedPostUrlX(XString& out) const { out.setFromUtf8(m_uploadedPostUrl.view()); }

    // The record text: title, feed URL, post URL, login and password, each in base64, with commas between them.
    // It gives the password away, so it must never be logged.

    /// Replaces `out`.
    void toString(StringBuffer& out) const;
    void toStringX(XString& out) const;

    /// A text of fewer than five parts changes nothing.
    void fromString(const char* text);
    void fromStringX(const XString& text) { fromString(text.getUtf8()); }

private:
    using Field = std::string ClsBlog::*;
    static const std::array<Field, 5> kRecordFields;

    bool getEntryText(int index, StringBuffer& out) const;

    std::string m_title;
    std::string m_feedUrl;
    std::string m_postUrl;
    std::string m_login;
    std::string m_password;
    ClsXml m_recentPosts;
    StringBuffer m_recentPostsText;
    StringBuffer m_uploadedPostUrl;
};

} // namespace Zandrel
