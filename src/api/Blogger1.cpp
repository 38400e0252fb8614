#include "api/Boundary.h"
#include "clients/xmlrpc/ClsBlogger1.h"

#include <velmora/Blogger1.h>

namespace Velmora {

using namespace Zandrel;

Blogger1::Blogger1() noexcept : m_blogger(makeCore<ClsBlogger1>()) {}
Blogger1::Blogger1(Blogger1&& other) noexcept = default;
Blogger1& Blogger1::operator=(Blogger1&& other) noexcept = default;
Blogger1::~Blogger1() = default;

std::string Blogger1::get_ServiceUrl() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_Url(out); });
}

void Blogger1::put_ServiceUrl(const std::string& url) noexcept {
    withCore(m_blogger, [&](ClsBlogger1& client) { client.put_Url(toX(url)); });
}

std::string Blogger1::get_Login() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_Login(out); });
}

void Blogger1::put_Login(const std::string& login) noexcept {
    withCore(m_blogger, [&](ClsBlogger1& client) { client.put_Login(toX(login)); });
}

std::string Blogger1::get_Password() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_Password(out); });
}

void Blogger1::put_Password(const std::string& password) noexcept {
    withCore(m_blogger, [&](ClsBlogger1& client) { client.put_Password(toX(password)); });
}

std::string Blogger1::get_ProxyDomain() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger1& client) { return toText(client.proxyDomain); });
}

void Blogger1::put_ProxyDomain(const std::string& host) noexcept {
    withCore(m_blogger, [&](ClsBlogger1& client) { client.proxyDomain = toX(host); });
}

int Blogger1::get_ProxyPort() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger1& client) { return client.proxyPort; });
}

void Blogger1::put_ProxyPort(int port) noexcept {
    withCore(m_blogger, [&](ClsBlogger1& client) { client.proxyPort = port; });
}

std::string Blogger1::get_LastErrorText() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_LastErrorText(out); });
}

std::string Blogger1::get_AppKey() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_AppKey(out); });
}

void Blogger1::put_AppKey(const std::string& key) noexcept {
    withCore(m_blogger, [&](ClsBlogger1& client) { client.put_AppKey(toX(key)); });
}

bool Blogger1::GetUserInfo() noexcept {
    return withCore(m_blogger, [](ClsBlogger1& client) { return client.GetUserInfo(); });
}

std::string Blogger1::get_UserUrl() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_BlogUrl(out); });
}

std::string Blogger1::get_UserId() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_UserId(out); });
}

std::string Blogger1::get_FirstName() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_FirstName(out); });
}

std::string Blogger1::get_LastName() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_LastName(out); });
}

std::string Blogger1::get_Email() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_Email(out); });
}

std::string Blogger1::get_NickName() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.get_NickName(out); });
}

bool Blogger1::GetUsersBlogs() noexcept {
    return withCore(m_blogger, [](ClsBlogger1& client) { return client.GetUsersBlogs(); });
}

int Blogger1::get_NumBlogs() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger1& client) { return client.get_NumBlogs(); });
}

std::string Blogger1::GetBlogId(int index) const noexcept {
    return textFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) { client.GetBlogId(index, out); });
}

std::string Blogger1::GetBlogUrl(int index) const noexcept {
    return textFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) { client.GetBlogUrl(index, out); });
}

std::string Blogger1::GetBlogName(int index) const noexcept {
    return textFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) { client.GetBlogName(index, out); });
}

std::optional<std::string> Blogger1::NewPost(const std::string& blogId, const std::string& content,
                                             bool publish) noexcept {
    return optionalTextFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) {
        return client.NewPost(blogId.c_str(), content.c_str(), publish, out);
    });
}

std::optional<std::string> Blogger1::NewPostWithTitle(const std::string& blogId, const std::string& title,
                                                      const std::string& content, bool publish) noexcept {
    return optionalTextFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) {
        return client.NewPost2(blogId.c_str(), title.c_str(), content.c_str(), publish, out);
    });
}

bool Blogger1::EditPost(const std::string& postId, const std::string& content, bool publish) noexcept {
    return withCore(m_blogger,
                    [&](ClsBlogger1& client) { return client.EditPost(postId.c_str(), content.c_str(), publish); });
}

bool Blogger1::EditPostWithTitle(const std::string& postId, const std::string& title, const std::string& content,
                                 bool publish) noexcept {
    return withCore(m_blogger, [&](ClsBlogger1& client) {
        return client.EditPost2(postId.c_str(), title.c_str(), content.c_str(), publish);
    });
}

bool Blogger1::DeletePost(const std::string& postId, bool publish) noexcept {
    return withCore(m_blogger, [&](ClsBlogger1& client) { return client.DeletePost(postId.c_str(), publish); });
}

int Blogger1::GetRecentPosts(const std::string& blogId, int numPosts) noexcept {
    return withCore(m_blogger, -1,
                    [&](ClsBlogger1& client) { return client.DownloadRecentPosts(toX(blogId), numPosts); });
}

int Blogger1::get_NumRecentPosts() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger1& client) { return client.get_NumRecentPosts(); });
}

std::optional<BlogPost1> Blogger1::GetPost(int index) const noexcept {
    return Adoption::ifAny<BlogPost1>(
        withCore(m_blogger, [&](const ClsBlogger1& client) { return client.GetPostCopy(index); }));
}

std::optional<std::string> Blogger1::GetPostId(int index) const noexcept {
    return optionalTextFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) {
        return client.getPostText(index, &ClsBlogPost1::postid, out);
    });
}

std::optional<std::string> Blogger1::GetPostTitle(int index) const noexcept {
    return optionalTextFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) {
        return client.getPostText(index, &ClsBlogPost1::title, out);
    });
}

std::optional<std::string> Blogger1::GetPostDescription(int index) const noexcept {
    return optionalTextFrom(m_blogger, [&](const ClsBlogger1& client, XString& out) {
        return client.getPostText(index, &ClsBlogPost1::description, out);
    });
}

std::string Blogger1::RecentPostsToXml() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger1& client, XString& out) { client.RecentPostsToXml(out); });
}

} // namespace Velmora
