#include "api/Boundary.h"
#include "clients/xmlrpc/ClsMovableType.h"

#include <velmora/MovableType.h>

namespace Velmora {

using namespace Zandrel;

MovableType::MovableType() noexcept : m_mt(makeCore<ClsMovableType>()) {}
MovableType::MovableType(MovableType&& other) noexcept = default;
MovableType& MovableType::operator=(MovableType&& other) noexcept = default;
MovableType::~MovableType() = default;

std::string MovableType::get_ServiceUrl() const noexcept {
    return textFrom(m_mt, [](const ClsMovableType& client, XString& out) { client.get_Url(out); });
}

void MovableType::put_ServiceUrl(const std::string& url) noexcept {
    withCore(m_mt, [&](ClsMovableType& client) { client.put_Url(toX(url)); });
}

std::string MovableType::get_Login() const noexcept {
    return textFrom(m_mt, [](const ClsMovableType& client, XString& out) { client.get_Login(out); });
}

void MovableType::put_Login(const std::string& login) noexcept {
    withCore(m_mt, [&](ClsMovableType& client) { client.put_Login(toX(login)); });
}

std::string MovableType::get_Password() const noexcept {
    return textFrom(m_mt, [](const ClsMovableType& client, XString& out) { client.get_Password(out); });
}

void MovableType::put_Password(const std::string& password) noexcept {
    withCore(m_mt, [&](ClsMovableType& client) { client.put_Password(toX(password)); });
}

std::string MovableType::get_ProxyDomain() const noexcept {
    return textFrom(m_mt, [](const ClsMovableType& client, XString& out) { client.get_ProxyDomain(out); });
}

void MovableType::put_ProxyDomain(const std::string& host) noexcept {
    withCore(m_mt, [&](ClsMovableType& client) { client.put_ProxyDomain(toX(host)); });
}

int MovableType::get_ProxyPort() const noexcept {
    return withCore(m_mt, [](const ClsMovableType& client) { return client.get_ProxyPort(); });
}

void MovableType::put_ProxyPort(int port) noexcept {
    withCore(m_mt, [&](ClsMovableType& client) { client.put_ProxyPort(port); });
}

std::string MovableType::get_LastErrorText() const noexcept {
    return textFrom(m_mt, [](const ClsMovableType& client, XString& out) { client.get_LastErrorText(out); });
}

bool MovableType::PublishPost(const std::string& postId) noexcept {
    return withCore(m_mt, [&](ClsMovableType& client) { return client.PublishPost(toX(postId)); });
}

int MovableType::GetRecentPosts(const std::string& blogId, int numPosts) noexcept {
    return withCore(m_mt, -1, [&](ClsMovableType& client) { return client.GetRecentPosts(toX(blogId), numPosts); });
}

int MovableType::get_NumRecentPosts() const noexcept {
    return withCore(m_mt, [](const ClsMovableType& client) { return client.get_NumRecentPosts(); });
}

std::string MovableType::GetRecentPostId(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetRecentPostId(index, out); });
}

std::string MovableType::GetRecentPostUserId(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetRecentPostUserId(index, out); });
}

std::string MovableType::GetRecentPostTitle(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetRecentPostTitle(index, out); });
}

std::optional<DateTime> MovableType::GetRecentPostDate(int index) const noexcept {
    return withCore(m_mt, [&](const ClsMovableType& client) {
        SYSTEMTIME time;
        return client.GetRecentPostDate(index, time) ? toDate(time) : std::nullopt;
    });
}

bool MovableType::GetCategoryList(const std::string& blogId) noexcept {
    return withCore(m_mt, [&](ClsMovableType& client) { return client.GetCategoryList(toX(blogId)); });
}

int MovableType::get_NumCategories() const noexcept {
    return withCore(m_mt, [](const ClsMovableType& client) { return client.get_NumCategories(); });
}

std::string MovableType::GetCategoryName(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetCategoryName(index, out); });
}

std::string MovableType::GetCategoryId(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetCategoryId(index, out); });
}

std::string MovableType::GetCategoryIdByName(const std::string& catName) const noexcept {
    return textFrom(m_mt,
                    [&](const ClsMovableType& client, XString& out) { client.GetCategoryIdByName(toX(catName), out); });
}

bool MovableType::GetPostCategories(const std::string& postId) noexcept {
    return withCore(m_mt, [&](ClsMovableType& client) { return client.GetPostCategories(toX(postId)); });
}

int MovableType::get_NumPostCategories() const noexcept {
    return withCore(m_mt, [](const ClsMovableType& client) { return client.get_NumPostCats(); });
}

std::string MovableType::GetPostCatName(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetPostCat(index, out); });
}

std::string MovableType::GetPostCatId(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetPostCatId(index, out); });
}

bool MovableType::GetPostCatIsPrimary(int index) const noexcept {
    return withCore(m_mt, [&](const ClsMovableType& client) { return client.GetPostIsPrimary(index); });
}

void MovableType::AddPostCategory(const std::string& catId, const std::string& catName, bool isPrimary) noexcept {
    withCore(m_mt, [&](ClsMovableType& client) { client.AddPostCat(toX(catId), toX(catName), isPrimary); });
}

int MovableType::RemovePostCatById(const std::string& catId) noexcept {
    return withCore(m_mt, -1, [&](ClsMovableType& client) { return client.RemovePostCatById(toX(catId)); });
}

int MovableType::RemovePostCatByName(const std::string& catName) noexcept {
    return withCore(m_mt, -1, [&](ClsMovableType& client) { return client.RemovePostCatByName(toX(catName)); });
}

int MovableType::SetPrimaryCat(const std::string& catId) noexcept {
    return withCore(m_mt, -1, [&](ClsMovableType& client) { return client.SetPrimaryCat(toX(catId)); });
}

bool MovableType::UpdatePostCategories(const std::string& postId) noexcept {
    return withCore(m_mt, [&](ClsMovableType& client) { return client.UpdatePostCategories(toX(postId)); });
}

bool MovableType::GetTrackbackPings(const std::string& postId) noexcept {
    return withCore(m_mt, [&](ClsMovableType& client) { return client.GetTrackbackPings(toX(postId)); });
}

int MovableType::get_NumTrackbacks() const noexcept {
    return withCore(m_mt, [](const ClsMovableType& client) { return client.get_NumTrackbacks(); });
}

std::string MovableType::GetTrackbackTitle(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetTrackbackTitle(index, out); });
}

std::string MovableType::GetTrackbackUrl(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetTrackbackUrl(index, out); });
}

std::string MovableType::GetTrackbackIP(int index) const noexcept {
    return textFrom(m_mt, [&](const ClsMovableType& client, XString& out) { client.GetTrackbackIP(index, out); });
}

} // namespace Velmora
