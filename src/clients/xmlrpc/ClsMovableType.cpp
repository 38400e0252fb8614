/*
 * Carries out the MovableType calls and holds the lists that they fill: recent posts, the blog's
 * categories, one post's categories and its pings. A download checks the reply first and only then
 * clears its list, so a failed call loses nothing. The categories of a post are also edited
 * locally, and reach the server only through `UpdatePostCategories`. The primary one is remembered
 * by id, not by position, so that removing others does not disturb it.
 */
#include "clients/xmlrpc/ClsMovableType.h"

#include "base/DateParser.h"
#include "xml/ClsXml.h"
#include "xml/TreeNode.h"

#include <algorithm>
#include <set>

namespace Zandrel {
namespace {

// An item is a `value` element, so the search starts from its first child, the struct. An item
// with no children gives nothing. The text is copied because the lists outlive the reply.
std::optional<std::string> member(const TreeNode& item, std::string_view name) {
    TreeNode* members = item.getFirstChild();
    const auto text = members ? xmlrpc::findMember(*members, name, xmlrpc::TextRule::FirstChildOrOwn) : std::nullopt;
    return std::optional<std::string>(text);
}

/// Gives the new member's `value` element.
TreeNode& appendMember(TreeNode& members, std::string_view name, std::string_view text = {}) {
    TreeNode& added = members.appendNewChild("member");
    added.appendNewChild("name", name);
    return added.appendNewChild("value", text);
}

// An element `a` with the text 5 and no attributes becomes a member "a" holding the string 5. With
// an attribute k of "v" it becomes a struct in which "_value" is 5 and "k" is "v". Without any
// text, "_value" is left out.
void appendAsMember(TreeNode& members, const TreeNode& element) {
    TreeNode& value = appendMember(members, element.tag());
    if (element.attributes().empty()) {
        value.appendNewChild("string", element.content());
        return;
    }
    TreeNode& parts = value.appendNewChild("struct");
    if (element.hasContent())
        appendMember(parts, "_value", element.content());
    for (const Attribute& attribute : element.attributes())
        appendMember(parts, attribute.name, attribute.value);
}

} // namespace

int ClsMovableType::GetRecentPosts(const XString& blogId, int count) {
    const xmlrpc::Response response =
        call("mt.getRecentPostTitles", {xmlrpc::text(blogId.utf8View()), login(), password(), xmlrpc::integer(count)});
    if (!response)
        return -1;
    m_posts.clear();
    for (const auto& item : response.itemsOfAnyArray()) {
        const auto id = member(*item, "postid");
        const auto userId = member(*item, "userid");
        const auto title = member(*item, "title");
        const auto date = member(*item, "dateCreated");
        // All four parts must be present, though any may be empty. They are stored in the order of
        // the fields in `Post`, which the compiler cannot check because all are strings.
        if (id && userId && title && date)
            m_posts.push_back({*id, *userId, *title, *date});
    }
    return get_NumRecentPosts();
}

bool ClsMovableType::GetRecentPostDate(int index, SYSTEMTIME& out) const {
    const Post* post = recordAt(m_posts, index);
    // The date is kept as text and parsed only on request, so a post with an unreadable date still
    // appears in the list.
    return post && DateParser::parseIso8601Date(std::string_view(post->date), out);
}

bool ClsMovableType::GetCategoryList(const XString& blogId) {
    const xmlrpc::Response response =
        call("mt.getCategoryList", {xmlrpc::text(blogId.utf8View()), login(), password()});
    if (!response)
        return false;
    m_categories.clear();
    std::set<std::string> ids;
    std::set<std::string> names;
    for (const auto& item : response.itemsOfAnyArray()) {
        const auto id = member(*item, "categoryId");
        const auto name = member(*item, "categoryName");
        // Both tests come before either insertion, so a rejected item reserves nothing. Given 1
        // News, 1 Sport and 4 Sport, the second is dropped for its id, and the third is kept
        // because the name Sport was never recorded.
        if (!id || !name || ids.contains(*id) || names.contains(*name))
            continue;
        ids.insert(*id);
        names.insert(*name);
        m_categories.push_back({*id, *name});
    }
    return true;
}

bool ClsMovableType::GetCategoryIdByName(const XString& name, XString& out) const {
    // An unknown name makes `find` give -1, which `GetCategoryId` refuses as out of range. The
    // name must match exactly, including its case.
    return GetCategoryId(find(m_categories, &Category::name, name), out);
}

bool ClsMovableType::GetPostCategories(const XString& postId) {
    const xmlrpc::Response response =
        call("mt.getPostCategories", {xmlrpc::text(postId.utf8View()), login(), password()});
    if (!response)
        return false;
    m_postCats.clear();
    // The old primary id has to go with the old list, or it could mark a category of the new post
    // that happens to have the same id.
    m_primaryId.reset();
    std::set<std::string> ids;
    for (const auto& item : response.itemsOfAnyArray()) {
        const auto id = member(*item, "categoryId");
        const auto name = member(*item, "categoryName");
        // Only ids are kept unique here; two categories may share a name. An absent "isPrimary"
        // does not equal "1" and so means not primary. If several items claim to be primary, the
        // last one kept wins.
        if (id && name && ids.insert(*id).second)
            appendPostCat({*id, *name}, member(*item, "isPrimary") == "1");
    }
    return true;
}

bool ClsMovableType::GetPostIsPrimary(int index) const {
    const Category* category = recordAt(m_postCats, index);
    // An unset `m_primaryId` equals no string, not even an empty one, so a category with an empty
    // id is not taken for primary when none is chosen.
    return category && category->id == m_primaryId;
}

void ClsMovableType::AddPostCat(const XString& id, const XString& name, bool primary) {
    if (find(m_postCats, &Category::id, id) < 0)
        appendPostCat({std::string(id.utf8View()), std::string(name.utf8View())}, primary);
}

int ClsMovableType::SetPrimaryCat(const XString& id) {
    // The check keeps `m_primaryId` naming a listed category; an unknown id leaves the former
    // choice in place.
    if (find(m_postCats, &Category::id, id) < 0)
        return -1;
    m_primaryId = id.utf8View();
    return get_NumPostCats();
}

bool ClsMovableType::UpdatePostCategories(const XString& postId) {
    std::vector<xmlrpc::Value> items;
    for (const Category& category : m_postCats) {
        // With the ids "3", "" and "7", and "7" primary, two structs are sent: 3 with false and 7
        // with true. An empty list still makes a request, with an empty array.
        if (category.id.empty())
            continue;
        items.push_back(xmlrpc::structure({
            {"categoryId", xmlrpc::text(category.id)},
            {"isPrimary", xmlrpc::boolean(category.id == m_primaryId)},
        }));
    }
    const xmlrpc::Response response =
        call("mt.setPostCategories", {xmlrpc::text(postId.utf8View()), login(), password(), xmlrpc::array(items)});
    return response.isSuccess();
}

bool ClsMovableType::GetTrackbackPings(const XString& postId) {
    // This method takes the post id alone, without login or password.
    const xmlrpc::Response response = call("mt.getTrackbackPings", {xmlrpc::text(postId.utf8View())});
    if (!response)
        return false;
    m_pings.clear();
    for (const auto& item : response.itemsOfAnyArray()) {
        const auto title = member(*item, "pingTitle");
        const auto url = member(*item, "pingURL");
        const auto ip = member(*item, "pingIP");
        if (title && url && ip)
            m_pings.push_back({*title, *url, *ip});
    }
    return true;
}

bool ClsMovableType::PublishPost(const XString& postId) {
    return call("mt.publishPost", {xmlrpc::text(postId.utf8View()), login(), password()}).isSuccess();
}

void ClsMovableType::xmlToStruct(const ClsXml& element, StringBuffer& out) {
    const NodeRef members = TreeNode::createRoot("struct");
    for (const auto& child : element.getNode().children()) {
        // Only leaves are taken. A child that has children of its own is left out whole, and its
        // descendants are not searched.
        if (child->children().empty())
            appendAsMember(*members, *child);
    }
    out.clear();
    members->toXml(out);
}

// Compares exactly, byte for byte. The pointer to member chooses whether ids or names are
// searched.
int ClsMovableType::find(const std::vector<Category>& categories, std::string Category::*key, const XString& text) {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& category) { return category.*key == text.utf8View(); });
    return found == categories.end() ? -1 : static_cast<int>(found - categories.begin());
}

// Callers make sure beforehand that the id is not listed yet. A new primary category displaces the
// former one, since only one id is stored.
void ClsMovableType::appendPostCat(Category category, bool primary) {
    m_postCats.push_back(std::move(category));
    if (primary)
        m_primaryId = m_postCats.back().id;
}

int ClsMovableType::removePostCat(std::string Category::*key, const XString& text) {
    const int index = find(m_postCats, key, text);
    if (index < 0)
        return -1;
    // This must come before the erasure, after which `index` would stand for the next category.
    // With the ids 3 and 7 and 3 primary, removing 3 first would leave 7 at index 0, and the stale
    // primary id would remain.
    if (GetPostIsPrimary(index))
        m_primaryId.reset();
    m_postCats.erase(m_postCats.begin() + index);
    return 1;
}

} // namespace Zandrel
