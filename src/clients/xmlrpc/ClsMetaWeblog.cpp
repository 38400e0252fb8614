/*
 * Carries out the MetaWeblog calls: it sends posts as structs, reads them back through
 * `ClsBlogPost1`, and uploads files. One form of `postOf` serves posts given as two plain texts,
 * the other a whole post object. The calls that change a post count as done only when the reply is
 * true, whereas creating and uploading must yield an id or a URL.
 */
#include "clients/xmlrpc/ClsMetaWeblog.h"

namespace Zandrel {
namespace {

// Used by `NewPost` and `EditPost`, which have rejected null texts before they come here.
xmlrpc::Value postOf(const char* title, const char* description) {
    return xmlrpc::structure({
        {"title", xmlrpc::text(title)},
        {"description", xmlrpc::text(description)},
        {"mt_convert_breaks", xmlrpc::boolean(true)},
    });
}

// Three members are sent whatever they hold, so an empty title goes out as an empty title. The
// date and the extended text are added only when present: a post with a date but no extended text
// gives four members. The post's other fields, such as `link`, `categories` and `mt_excerpt`, are
// not sent.
xmlrpc::Value postOf(const ClsBlogPost1& post) {
    std::vector<xmlrpc::Member> members = {
        {"title", xmlrpc::exactText(post.title.utf8View())},
        {"description", xmlrpc::exactText(post.description.utf8View())},
        {"mt_convert_breaks", xmlrpc::boolean(post.mt_convert_breaks)},
    };
    if (!post.dateCreated.empty())
        members.push_back({"dateCreated", xmlrpc::dateTime(post.dateCreated.utf8View())});
    if (!post.mt_text_more.empty())
        members.push_back({"mt_text_more", xmlrpc::exactText(post.mt_text_more.utf8View())});
    return xmlrpc::structure(members);
}

/// The protocol asks for "name"; some servers read "title".
xmlrpc::Value mediaObjectOf(std::string_view name, ByteView bytes) {
    return xmlrpc::structure({
        {"name", xmlrpc::text(name)},
        {"title", xmlrpc::text(name)},
        {"type", xmlrpc::text("application/octet-stream")},
        {"bits", xmlrpc::base64(bytes)},
    });
}

// Accepts a struct with a "url" member or a bare string. A struct without that member gives
// nothing and is not tried as a string. The result is a view that owns no text, so it has to be
// used while the response still exists.
std::optional<std::string_view> urlIn(const xmlrpc::Response& response) {
    TreeNode* members = xmlrpc::firstChildIf(response.firstValue(), "struct");
    return members ? xmlrpc::findMember(*members, "url", xmlrpc::TextRule::OwnOrSoleChild) : response.string();
}

} // namespace

bool ClsMetaWeblog::NewPost(const char* blogId, const char* title, const char* description, bool publish,
                            XString& postId) const {
    // An empty text passes this test; only null is refused.
    if (!blogId || !title || !description)
        return giveResult(std::nullopt, postId);
    const xmlrpc::Response response =
        call("metaWeblog.newPost",
             {xmlrpc::text(blogId), login(), password(), postOf(title, description), xmlrpc::boolean(publish)});
    return giveResult(response.identifier(), postId);
}

bool ClsMetaWeblog::EditPost(const char* postId, const char* title, const char* description, bool publish) const {
    if (!postId || !title || !description)
        return false;
    const xmlrpc::Response response =
        call("metaWeblog.editPost",
             {xmlrpc::text(postId), login(), password(), postOf(title, description), xmlrpc::boolean(publish)});
    return response.isTrue();
}

// The post is addressed by its own `postid`, so it must be one that was downloaded or had its id
// filled in.
bool ClsMetaWeblog::UpdatePost(const ClsBlogPost1& post, bool publish) const {
    const xmlrpc::Response response = call("metaWeblog.editPost", {xmlrpc::exactText(post.postid.utf8View()), login(),
                                                                   password(), postOf(post), xmlrpc::boolean(publish)});
    return response.isTrue();
}

std::unique_ptr<ClsBlogPost1> ClsMetaWeblog::DownloadPost(const XString& postId) const {
    const xmlrpc::Response response =
        call("metaWeblog.getPost", {xmlrpc::text(postId.utf8View()), login(), password()});
    const TreeNode* value = response.firstValue();
    // Null therefore stands for a reply without a value as well as for a struct that `fromValue`
    // refuses, such as one without an id.
    auto post = value ? ClsBlogPost1::fromValue(*value, ClsBlogPost1::Dialect::MetaWeblog) : std::nullopt;
    return post ? std::make_unique<ClsBlogPost1>(std::move(*post)) : nullptr;
}

int ClsMetaWeblog::DownloadRecentPosts(const XString& blogId, int count) {
    const xmlrpc::Response response = call(
        "metaWeblog.getRecentPosts", {xmlrpc::text(blogId.utf8View()), login(), password(), xmlrpc::integer(count)});
    // Under this dialect `fromValue` takes the title and the description from members of their
    // own.
    return readRecentPosts(response, ClsBlogPost1::Dialect::MetaWeblog);
}

bool ClsMetaWeblog::UploadMediaObject(const XString& blogId, const XString& path, const XString& name,
                                      XString& url) const {
    constexpr std::string_view kMethod = "metaWeblog.newMediaObject";
    // The file is read before anything is sent, so an unreadable one costs no request. `file` also
    // has to stay alive through the call below, which gets only a view of its bytes.
    const std::optional<DataBuffer> file = readFile(kMethod, path);
    if (!file)
        return giveResult(std::nullopt, url);
    const xmlrpc::Response response = call(
        kMethod, {xmlrpc::text(blogId.utf8View()), login(), password(), mediaObjectOf(name.utf8View(), file->view())});
    // The view from `urlIn` is used up within this statement, while `response` is still alive.
    return giveResult(urlIn(response), url);
}

} // namespace Zandrel
