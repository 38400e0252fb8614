#include "clients/atompub/ClsBlogger.h"

#include "clients/ServiceHosts.h"
#include "clients/atompub/AtomSession.h"

namespace Zandrel {

namespace {

constexpr const char* kFeedRel = "service.feed";
constexpr const char* kPostRel = "service.post";

StringBuffer attributeOf(const ClsXml& element, const char* name) {
    StringBuffer value;
    element.GetAttrValueSb(name, value);
    return value;
}

bool getRecordText(const ClsBlog* blog, XString& out) {
    return fillX(out, [blog](StringBuffer& text) {
        if (blog)
            blog->toString(text);
        return blog != nullptr;
    });
}

} // namespace

bool ClsBlogger::Login() {
    const std::string url = ServiceHosts::get(Service::AtomPublishing).url("/atom");
    StringBuffer text;
    if (!AtomSession(m_login, m_password).get(url.c_str(), text))
        m_loginFailure = LoginFailure::RequestFailed;
    else
        m_loginFailure = readServiceDocument(text) ? LoginFailure::None : LoginFailure::NoServiceDocument;
    return m_loginFailure == LoginFailure::None;
}

bool ClsBlogger::readServiceDocument(const StringBuffer& text) {
    ClsXml document;
    if (!text.containsNoCase(kFeedRel) || !document.LoadXml(text.getString()))
        return false;
    m_userId = viewOf(document.GetChildContent("userid"));
    for (int index = 0; const auto child = document.GetChild(index); ++index) {
        if (child->TagEquals("link"))
            readLink(*child);
    }
    return true;
}

void ClsBlogger::readLink(const ClsXml& link) {
    const StringBuffer title = attributeOf(link, "title");
    if (title.empty())
        return;
    ClsBlog& blog = findOrAddBlog(title.getString());
    blog.put_LoginUtf8(m_login.c_str());
    blog.put_PasswordUtf8(m_password.c_str());

    const StringBuffer href = attributeOf(link, "href");
    const StringBuffer rel = attributeOf(link, "rel");
    if (href.empty())
        return;
    if (rel.equalsIgnoreCase(kFeedRel))
        blog.put_FeedUrlUtf8(href.getString());
    else if (rel.equalsIgnoreCase(kPostRel))
        blog.put_PostUrlUtf8(href.getString());
}

ClsBlog& ClsBlogger::findOrAddBlog(const char* title) {
    ClsBlog*& blog = m_blogsByTitle[title];
    if (!blog) {
        blog = &m_blogs.emplace();
        blog->put_TitleUtf8(title);
    }
    return *blog;
}

bool ClsBlogger::GetBlogTitleX(int index, XString& out) const {
    out.clear();
    const ClsBlog* blog = m_blogs.elementAt(index);
    if (blog)
        blog->get_TitleX(out);
    return blog != nullptr;
}

bool ClsBlogger::GetBlogByNameX(const XString& title, XString& out) const {
    const auto found = m_blogsByTitle.find(title.getUtf8());
    return getRecordText(found == m_blogsByTitle.end() ? nullptr : found->second, out);
}

bool ClsBlogger::GetBlogByIndexX(int index, XString& out) const {
    return getRecordText(m_blogs.elementAt(index), out);
}

} // namespace Zandrel
