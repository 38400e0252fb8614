#pragma once

#include "clients/xmlrpc/ClsBlogPost1.h"
#include "clients/xmlrpc/XmlRpcAccount.h"
#include "net/http/ClsHttpSettings.h"

#include <memory>

namespace Zandrel {

/// What the Blogger 1.0 and MetaWeblog clients share: a new connection for each call, and a list of recent posts.
class PostClient : public ClsHttpSettings, public XmlRpcAccount {
public:
    int get_NumRecentPosts() const { return static_cast<int>(m_recentPosts.size()); }

    /// Null when the index is out of range.
    std::unique_ptr<ClsBlogPost1> GetPostCopy(int index) const;

    /// Sets `out` to one field of a post. False when the index is out of range.
    bool getPostText(int index, XString ClsBlogPost1::*field, XString& out) const;

    /// "recentPosts", with the XML form of each post as a child.
    void RecentPostsToXml(XString& out) const;

protected:
    using XmlRpcAccount::XmlRpcAccount;

    xmlrpc::Response call(std::string_view method, std::initializer_list<xmlrpc::Value> parameters) const;

    /// Replaces the list with the posts of a reply, and gives their number; -1, and an empty list, for a failure.
    int readRecentPosts(const xmlrpc::Response& response, ClsBlogPost1::Dialect dialect);

private:
    std::vector<ClsBlogPost1> m_recentPosts;
};

} // namespace Zandrel
