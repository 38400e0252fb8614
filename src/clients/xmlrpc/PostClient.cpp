#include "clients/xmlrpc/PostClient.h"

#include "clients/ClientHttp.h"
#include "xml/TreeNode.h"

namespace Zandrel {

std::unique_ptr<ClsBlogPost1> PostClient::GetPostCopy(int index) const {
    const ClsBlogPost1* post = recordAt(m_recentPosts, index);
    return post ? std::make_unique<ClsBlogPost1>(*post) : nullptr;
}

bool PostClient::getPostText(int index, XString ClsBlogPost1::*field, XString& out) const {
    const ClsBlogPost1* post = recordAt(m_recentPosts, index);
    out = post ? post->*field : XString();
    return post != nullptr;
}

void PostClient::RecentPostsToXml(XString& out) const {
    const NodeRef root = TreeNode::createRoot("recentPosts");
    for (const ClsBlogPost1& post : m_recentPosts)
        post.appendXmlTo(*root);
    fillX(out, [&](StringBuffer& text) { root->toXml(text); });
}

xmlrpc::Response PostClient::call(std::string_view method, std::initializer_list<xmlrpc::Value> parameters) const {
    ClientHttp http;
    if (!proxyDomain.empty()) {
        http.put_ProxyDomainX(proxyDomain);
        http.put_ProxyPort(proxyPort);
    }
    return XmlRpcAccount::call(http, method, parameters);
}

int PostClient::readRecentPosts(const xmlrpc::Response& response, ClsBlogPost1::Dialect dialect) {
    m_recentPosts.clear();
    const auto items = response.array();
    if (!items)
        return -1;
    for (const auto& item : *items) {
        if (auto post = ClsBlogPost1::fromValue(*item, dialect))
            m_recentPosts.push_back(std::move(*post));
    }
    return get_NumRecentPosts();
}

} // namespace Zandrel
