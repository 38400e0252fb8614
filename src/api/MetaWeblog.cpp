#include "api/Boundary.h"
#include "clients/xmlrpc/ClsMetaWeblog.h"

#include <velmora/MetaWeblog.h>

namespace Velmora {

using namespace Zandrel;

MetaWeblog::MetaWeblog() noexcept : m_mwl(makeCore<ClsMetaWeblog>()) {}
MetaWeblog::MetaWeblog(MetaWeblog&& other) noexcept = default;
MetaWeblog& MetaWeblog::operator=(MetaWeblog&& other) noexcept = default;
MetaWeblog::~MetaWeblog() = default;

std::string MetaWeblog::get_ServiceUrl() const noexcept {
    return textFrom(m_mwl, [](const ClsMetaWeblog& client, XString& out) { client.get_Url(out); });
}

void MetaWeblog::put_ServiceUrl(const std::string& url) noexcept {
    withCore(m_mwl, [&](ClsMetaWeblog& client) { client.put_Url(toX(url)); });
}

std::string MetaWeblog::get_Login() const noexcept {
    return textFrom(m_mwl, [](const ClsMetaWeblog& client, XString& out) { client.get_Login(out); });
}

void MetaWeblog::put_Login(const std::string& login) noexcept {
    withCore(m_mwl, [&](ClsMetaWeblog& client) { client.put_Login(toX(login)); });
}

std::string MetaWeblog::get_Password() const noexcept {
    return textFrom(m_mwl, [](const ClsMetaWeblog& client, XString& out) { client.get_Password(out); });
}

void MetaWeblog::put_Password(const std::string& password) noexcept {
    withCore(m_mwl, [&](ClsMetaWeblog& client) { client.put_Password(toX(password)); });
}

std::string MetaWeblog::get_ProxyDomain() const noexcept {
    return withCore(m_mwl, [](const ClsMetaWeblog& client) { return toText(client.proxyDomain); });
}

void MetaWeblog::put_ProxyDomain(const std::string& host) noexcept {
    withCore(m_mwl, [&](ClsMetaWeblog& client) { client.proxyDomain = toX(host); });
}

int MetaWeblog::get_ProxyPort() const noexcept {
    return withCore(m_mwl, [](const ClsMetaWeblog& client) { return client.proxyPort; });
}

void MetaWeblog::put_ProxyPort(int port) noexcept {
    withCore(m_mwl, [&](ClsMetaWeblog& client) { client.proxyPort = port; });
}

std::string MetaWeblog::get_LastErrorText() const noexcept {
    return textFrom(m_mwl, [](const ClsMetaWeblog& client, XString& out) { client.get_LastErrorText(out); });
}

std::optional<std::string> MetaWeblog::NewPost(const std::string& blogId, const std::string& title,
                                               const std::string& content, bool publish) noexcept {
    return optionalTextFrom(m_mwl, [&](const ClsMetaWeblog& client, XString& out) {
        return client.NewPost(blogId.c_str(), title.c_str(), content.c_str(), publish, out);
    });
}

bool MetaWeblog::EditPost(const std::string& postId, const std::string& title, const std::string& content,
                          bool publish) noexcept {
    return withCore(m_mwl, [&](ClsMetaWeblog& client) {
        return client.EditPost(postId.c_str(), title.c_str(), content.c_str(), publish);
    });
}

std::optional<BlogPost1> MetaWeblog::GetPost(const std::string& postId) noexcept {
    return Adoption::ifAny<BlogPost1>(
        withCore(m_mwl, [&](const ClsMetaWeblog& client) { return client.DownloadPost(toX(postId)); }));
}

bool MetaWeblog::UploadChanges(const BlogPost1& post, bool publish) noexcept {
    return withCore(
        m_mwl, [&](const ClsMetaWeblog& client) { return post.m_post && client.UpdatePost(*post.m_post, publish); });
}

std::optional<std::string> MetaWeblog::NewMediaObject(const std::string& blogId, const std::string& localFilename,
                                                      const std::string& remoteFilename) noexcept {
    return optionalTextFrom(m_mwl, [&](const ClsMetaWeblog& client, XString& out) {
        return client.UploadMediaObject(toX(blogId), toX(localFilename), toX(remoteFilename), out);
    });
}

int MetaWeblog::GetRecentPosts(const std::string& blogId, int numPosts) noexcept {
    return withCore(m_mwl, -1,
                    [&](ClsMetaWeblog& client) { return client.DownloadRecentPosts(toX(blogId), numPosts); });
}

int MetaWeblog::get_NumRecentPosts() const noexcept {
    return withCore(m_mwl, [](const ClsMetaWeblog& client) { return client.get_NumRecentPosts(); });
}

std::optional<BlogPost1> MetaWeblog::GetRecentPost(int index) const noexcept {
    return Adoption::ifAny<BlogPost1>(
        withCore(m_mwl, [&](const ClsMetaWeblog& client) { return client.GetPostCopy(index); }));
}

std::optional<std::string> MetaWeblog::GetRecentPostId(int index) const noexcept {
    return optionalTextFrom(m_mwl, [&](const ClsMetaWeblog& client, XString& out) {
        return client.getPostText(index, &ClsBlogPost1::postid, out);
    });
}

std::optional<std::string> MetaWeblog::GetRecentPostTitle(int index) const noexcept {
    return optionalTextFrom(m_mwl, [&](const ClsMetaWeblog& client, XString& out) {
        return client.getPostText(index, &ClsBlogPost1::title, out);
    });
}

std::optional<std::string> MetaWeblog::GetRecentPostDescrip(int index) const noexcept {
    return optionalTextFrom(m_mwl, [&](const ClsMetaWeblog& client, XString& out) {
        return client.getPostText(index, &ClsBlogPost1::description, out);
    });
}

std::string MetaWeblog::RecentPostsToXml() const noexcept {
    return textFrom(m_mwl, [](const ClsMetaWeblog& client, XString& out) { client.RecentPostsToXml(out); });
}

} // namespace Velmora
