#include "clients/atompub/ClsBlog.h"

#include "base/ExtPtrArray.h"
#include "charset/ContentCoding.h"
#include "clients/atompub/AtomSession.h"
#include "clients/feeds/ClsAtom.h"

#include <tuple>

namespace Zandrel {

const std::array<ClsBlog::Field, 5> ClsBlog::kRecordFields = {
    &ClsBlog::m_title, &ClsBlog::m_feedUrl, &ClsBlog::m_postUrl, &ClsBlog::m_login, &ClsBlog::m_password};

bool ClsBlog::DownloadRecentPosts() {
    m_recentPosts.Clear();
    m_recentPostsText.clear();
    StringBuffer feed;
    if (!AtomSession(m_login, m_password).get(m_feedUrl.c_str(), feed))
        return false;
    if (!feed.empty() && !m_recentPosts.LoadXml(feed.getString()))
        return false;
    m_recentPostsText = std::move(feed);
    return true;
}

int ClsBlog::get_NumPosts() const {
    return ClsAtom::get_NumEntries(m_recentPosts);
}

std::unique_ptr<ClsBlogPost> ClsBlog::GetPost(int index) const {
    auto post = std::make_unique<ClsBlogPost>();
    StringBuffer text;
    return getEntryText(index, text) && post->LoadXml(text.getString()) ? std::move(post) : nullptr;
}

std::unique_ptr<ClsXml> ClsBlog::GetPostXmlObj(int index) const {
    auto entry = std::make_unique<ClsXml>();
    StringBuffer text;
    return getEntryText(index, text) && entry->LoadXml(text.getString()) ? std::move(entry) : nullptr;
}

bool ClsBlog::getEntryText(int index, StringBuffer& out) const {
    const auto entry = ClsAtom::GetEntry(m_recentPosts, index);
    return entry && entry->GetXml(out);
}

bool ClsBlog::UploadNewPostX(const XString& entry) {
    const std::optional<StringBuffer> reply = AtomSession(m_login, m_password).post(m_postUrl.c_str(), entry.getUtf8());
    if (!reply)
        return false;
    // The post exists now, whatever the reply holds. To report a failure would invite a duplicate.
    ClsXml created;
    std::ignore = created.LoadXml(reply->getString());
    ClsAtom::GetLinkHref(created, ClsBlogPost::kAlternateRel, m_uploadedPostUrl);
    return true;
}

void ClsBlog::toString(StringBuffer& out) const {
    out.clear();
    for (const Field field : kRecordFields) {
        ContentCoding::encodeBase64NoCrlf(asBytes(this->*field), out);
        out.appendChar(',');
    }
    out.shorten(1);
}

void ClsBlog::toStringX(XString& out) const {
    fillX(out, [this](StringBuffer& text) { toString(text); });
}

void ClsBlog::fromString(const char* text) {
    ExtPtrArray<StringBuffer> parts;
    StringBuffer(text).split(parts, ',', false, false);
    if (parts.getSize() < std::ssize(kRecordFields))
        return;
    for (int index = 0; const Field field : kRecordFields)
        this->*field = ContentCoding::decodeBase64(parts.elementAt(index++)->view());
}

} // namespace Zandrel
