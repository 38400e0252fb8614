#include "api/Boundary.h"
#include "clients/atompub/ClsBlogger.h"

#include <velmora/Blogger.h>

namespace Velmora {

using namespace Zandrel;

namespace {

std::optional<Blog> blogFrom(const std::optional<std::string>& record) noexcept {
    if (!record)
        return std::nullopt;
    Blog blog;
    blog.FromString(*record);
    return blog;
}

} // namespace

Blogger::Blogger() noexcept : m_blogger(makeCore<ClsBlogger>()) {}

Blogger::Blogger(Blogger&& other) noexcept = default;
Blogger& Blogger::operator=(Blogger&& other) noexcept = default;
Blogger::~Blogger() = default;

std::string Blogger::get_Version() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger&) { return std::string("1.0"); });
}

std::string Blogger::get_LoginName() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger& account, XString& out) { account.get_LoginX(out); });
}

void Blogger::put_LoginName(const std::string& name) noexcept {
    withCore(m_blogger, [&](ClsBlogger& account) { account.put_LoginUtf8(name.c_str()); });
}

std::string Blogger::get_Password() const noexcept {
    return textFrom(m_blogger, [](const ClsBlogger& account, XString& out) { account.get_PasswordX(out); });
}

void Blogger::put_Password(const std::string& password) noexcept {
    withCore(m_blogger, [&](ClsBlogger& account) { account.put_PasswordUtf8(password.c_str()); });
}

bool Blogger::Login() noexcept {
    return withCore(m_blogger, [](ClsBlogger& account) { return account.Login(); });
}

int Blogger::get_LoginFailReason() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger& account) { return account.get_LoginFailReason(); });
}

int Blogger::get_NumBlogs() const noexcept {
    return withCore(m_blogger, [](const ClsBlogger& account) { return account.get_NumBlogs(); });
}

std::string Blogger::GetBlogTitle(int index) const noexcept {
    return textFrom(m_blogger, [&](const ClsBlogger& account, XString& out) { account.GetBlogTitleX(index, out); });
}

std::optional<Blog> Blogger::GetBlogByIndex(int index) const noexcept {
    return blogFrom(optionalTextFrom(
        m_blogger, [&](const ClsBlogger& account, XString& out) { return account.GetBlogByIndexX(index, out); }));
}

std::optional<Blog> Blogger::GetBlogByTitle(const std::string& title) const noexcept {
    return blogFrom(optionalTextFrom(
        m_blogger, [&](const ClsBlogger& account, XString& out) { return account.GetBlogByNameX(toX(title), out); }));
}

} // namespace Velmora
