/*
 * Carries out the Blogger 1.0 calls and keeps the blogs, the profile and the recent posts that
 * they bring back. Parameters are matched by position, so each list starts with the application
 * key and keeps the order that its method expects. Results are copied out of the reply, which
 * lasts only as long as the call that fetched it.
 */
#include "clients/xmlrpc/ClsBlogger1.h"

#include "xml/TreeNode.h"

namespace Zandrel {
namespace {

using Spellings = std::initializer_list<std::string_view>;

/// Servers disagree about the capitals in some names.
std::optional<std::string> member(TreeNode& top, Spellings names) {
    // The first spelling that is found wins, so the preferred one comes first. The text is copied
    // into a string because the found text belongs to the tree, which goes away with the reply.
    for (const std::string_view name : names) {
        if (const auto text = xmlrpc::findMember(top, name, xmlrpc::TextRule::OwnOrFirstChild))
            return std::string(*text);
    }
    return std::nullopt;
}

// With the title "Hi" and the content "Body", the title element holding "Hi" comes directly before
// "Body", the form that `readContent` takes apart again. An empty title still sends an empty
// element; only null leaves it out.
xmlrpc::Value titled(const char* title, const char* content) {
    return title ? xmlrpc::text(std::string("<title>") + title + "</title>" + content) : xmlrpc::text(content);
}

} // namespace

bool ClsBlogger1::GetUsersBlogs() {
    // Clearing before the request keeps a failed call from showing the blogs of an earlier one. An
    // empty array is a success with no blogs.
    m_blogs.clear();
    const xmlrpc::Response response = call("blogger.getUsersBlogs", {appKey(), login(), password()});
    const auto items = response.array();
    if (!items)
        return false;
    for (const auto& item : *items) {
        const auto url = member(*item, {"url"});
        const auto id = member(*item, {"blogid", "blogId"});
        // The order is that of the fields in `UserBlog`. All three are strings, so the compiler
        // would not notice a swap. A missing name becomes empty and does not exclude the blog.
        if (url && id)
            m_blogs.push_back({*url, member(*item, {"blogName", "blogname"}).value_or(""), *id});
    }
    return true;
}

bool ClsBlogger1::GetUserInfo() {
    m_user = {};
    const xmlrpc::Response response = call("blogger.getUserInfo", {appKey(), login(), password()});
    if (!response)
        return false;
    // A member that the server omits is left empty and does not make the call fail.
    const auto text = [&](Spellings names) { return member(*response.root(), names).value_or(""); };
    m_user.url = text({"url"});
    m_user.id = text({"userid"});
    m_user.firstName = text({"firstName", "firstname"});
    m_user.lastName = text({"lastName", "lastname"});
    m_user.nickName = text({"nickName", "nickname"});
    m_user.email = text({"email"});
    return true;
}

bool ClsBlogger1::NewPost2(const char* blogId, const char* title, const char* content, bool publish,
                           XString& postId) const {
    // Null is caught before `xmlrpc::text` sees it, and the failure goes through `giveResult` as a
    // reply without an identifier would, so both treat `postId` alike.
    if (!blogId || !content)
        return giveResult(std::nullopt, postId);
    const xmlrpc::Response response = call("blogger.newPost", {appKey(), xmlrpc::text(blogId), login(), password(),
                                                               titled(title, content), xmlrpc::boolean(publish)});
    return giveResult(response.identifier(), postId);
}

bool ClsBlogger1::EditPost2(const char* postId, const char* title, const char* content, bool publish) const {
    if (!postId || !content)
        return false;
    const xmlrpc::Response response = call("blogger.editPost", {appKey(), xmlrpc::text(postId), login(), password(),
                                                                titled(title, content), xmlrpc::boolean(publish)});
    return response.isSuccess();
}

bool ClsBlogger1::DeletePost(const char* postId, bool publish) const {
    if (!postId)
        return false;
    const xmlrpc::Response response =
        call("blogger.deletePost", {appKey(), xmlrpc::text(postId), login(), password(), xmlrpc::boolean(publish)});
    return response.isSuccess();
}

int ClsBlogger1::DownloadRecentPosts(const XString& blogId, int count) {
    const xmlrpc::Response response = call("blogger.getRecentPosts", {appKey(), xmlrpc::text(blogId.utf8View()),
                                                                      login(), password(), xmlrpc::integer(count)});
    // The dialect has to match the interface: only under Blogger1 does `fromValue` split "content"
    // into title and description.
    return readRecentPosts(response, ClsBlogPost1::Dialect::Blogger1);
}

} // namespace Zandrel
