#pragma once

#include "clients/OwnsHttpClient.h"
#include "clients/xmlrpc/XmlRpcAccount.h"
#include "platform/TimeRecords.h"

namespace Zandrel {

/// The client of the MovableType extensions, which keeps its connection between calls.
///
/// Each download replaces one list, or leaves it as it was when the call fails. An item that lacks a member is left
/// out, and a reply without an array gives an empty list. A getter gives false when its index is out of range.
class ClsMovableType : public XmlRpcAccount, public OwnsHttpClient {
public:
    ClsMovableType() : XmlRpcAccount("Velmora/1.1") {}

    // The titles of the recent posts

    /// The number of posts that are now in the list, or -1.
    [[nodiscard]] int GetRecentPosts(const XString& blogId, int count);
    int get_NumRecentPosts() const { return static_cast<int>(m_posts.size()); }
    bool GetRecentPostId(int index, XString& out) const { return getText(m_posts, index, &Post::id, out); }
    bool GetRecentPostUserId(int index, XString& out) const { return getText(m_posts, index, &Post::userId, out); }
    bool GetRecentPostTitle(int index, XString& out) const { return getText(m_posts, index, &Post::title, out); }

    /// Also false when the date cannot be read.
    [[nodiscard]] bool GetRecentPostDate(int index, SYSTEMTIME& out) const;

    // The blog's categories. Of several with the same id or the same name, the first is kept.

    [[nodiscard]] bool GetCategoryList(const XString& blogId);
    int get_NumCategories() const { return static_cast<int>(m_categories.size()); }
    bool GetCategoryName(int index, XString& out) const { return getText(m_categories, index, &Category::name, out); }
    bool GetCategoryId(int index, XString& out) const { return getText(m_categories, index, &Category::id, out); }
    bool GetCategoryIdByName(const XString& name, XString& out) const;

    // One post's categories, which are edited here and then sent. No id is listed twice, and at most one is primary.

    [[nodiscard]] bool GetPostCategories(const XString& postId);
    int get_NumPostCats() const { return static_cast<int>(m_postCats.size()); }
    bool GetPostCat(int index, XString& out) const { return getText(m_postCats, index, &Category::name, out); }
    bool GetPostCatId(int index, XString& out) const { return getText(m_postCats, index, &Category::id, out); }
    bool GetPostIsPrimary(int index) const;

    /// Does nothing when the id is listed already.
    void AddPostCat(const XString& id, const XString& name, bool primary);

    /// 1, or -1 when there is no such category.
    int RemovePostCatById(const XString& id) { return removePostCat(&Category::id, id); }
    int RemovePostCatByName(const XString& name) { return removePostCat(&Category::name, name); }

    /// The number of the post's categories, or -1 when the id is not among them.
    int SetPrimaryCat(const XString& id);

    /// Gives the post the listed categories, less any with an empty id.
    [[nodiscard]] bool UpdatePostCategories(const XString& postId);

    // The pings that a post has received

    [[nodiscard]] bool GetTrackbackPings(const XString& postId);
    int get_NumTrackbacks() const { return static_cast<int>(m_pings.size()); }
    bool GetTrackbackTitle(int index, XString& out) const { return getText(m_pings, index, &Ping::title, out); }
    bool GetTrackbackUrl(int index, XString& out) const { return getText(m_pings, index, &Ping::url, out); }
    bool GetTrackbackIP(int index, XString& out) const { return getText(m_pings, index, &Ping::ip, out); }

    [[nodiscard]] bool PublishPost(const XString& postId);

    /// Sets `out` to a struct with a member for each child of `element` that has no children itself. The member is
    /// the child's text or, if the child has attributes, a struct of those and of the text as "_value".
    static void xmlToStruct(const ClsXml& element, StringBuffer& out);

private:
    struct Post {
        std::string id;
        std::string userId;
        std::string title;
        std::string date;
    };

    struct Category {
        std::string id;
        std::string name;
    };

    struct Ping {
        std::string title;
        std::string url;
        std::string ip;
    };

    xmlrpc::Response call(std::string_view method, std::initializer_list<xmlrpc::Value> parameters) {
        return XmlRpcAccount::call(m_http, method, parameters);
    }

    /// The position of the first category whose id or name is `text`, or -1.
    static int find(const std::vector<Category>& categories, std::string Category::*key, const XString& text);

    void appendPostCat(Category category, bool primary);
    int removePostCat(std::string Category::*key, const XString& text);

    std::vector<Post> m_posts;
    std::vector<Category> m_categories;
    std::vector<Category> m_postCats;
    std::optional<std::string> m_primaryId; ///< the id of one of `m_postCats`
    std::vector<Ping> m_pings;
};

} // namespace Zandrel
