#pragma once

#include "base/ExtPtrArray.h"
#include "clients/atompub/ClsBlog.h"
#include "net/http/ClsHttpSettings.h"

#include <string>
#include <unordered_map>

namespace Zandrel {

/// An account at the Atom publishing service, with the blogs that it may post to.
/// The inherited settings are applied to no request. A reader replaces its `out`, with nothing when it gives false.
class ClsBlogger : public ClsHttpSettings {
public:
    enum class LoginFailure { None = 0, NoServiceDocument = 1, RequestFailed = 2 };

    void get_LoginX(XString& out) const { out.setFromUtf8(m_login); }
    void put_LoginUtf8(const char* login) { m_login = viewOf(login); }
    void get_PasswordX(XString& out) const { out.setFromUtf8(m_password); }
    void put_PasswordUtf8(const char* password) { m_password = viewOf(password); }

    /// Fetches the service document and reads it.
    [[nodiscard]] bool Login();

    /// A `LoginFailure`, for the last `Login`.
    int get_LoginFailReason() const { return static_cast<int>(m_loginFailure); }

    /// Adds the blogs that the document names. Known ones stay, and get its URLs and the present credentials if it
    /// names them. False, with nothing changed, when the text is no service document.
    [[nodiscard]] bool readServiceDocument(const StringBuffer& text);

    void get_UserIdX(XString& out) const { out.setFromUtf8(m_userId); }

    // The blogs, in the order in which they were first met

    int get_NumBlogs() const { return m_blogs.getSize(); }
    bool GetBlogTitleX(int index, XString& out) const;

    /// These give the record text of `ClsBlog::toString`, which holds the password.
    bool GetBlogByNameX(const XString& title, XString& out) const;
    bool GetBlogByIndexX(int index, XString& out) const;

private:
    void readLink(const ClsXml& link);
    ClsBlog& findOrAddBlog(const char* title);

    std::string m_login;
    std::string m_password;
    std::string m_userId;
    LoginFailure m_loginFailure = LoginFailure::None;
    ExtPtrArray<ClsBlog> m_blogs;
    std::unordered_map<std::string, ClsBlog*> m_blogsByTitle;
};

} // namespace Zandrel
