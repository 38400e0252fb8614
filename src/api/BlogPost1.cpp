#include "api/Boundary.h"
#include "clients/xmlrpc/ClsBlogPost1.h"

#include <velmora/BlogPost1.h>

namespace Velmora {

using namespace Zandrel;

BlogPost1::BlogPost1() noexcept : m_post(makeCore<ClsBlogPost1>()) {}
BlogPost1::BlogPost1(std::unique_ptr<ClsBlogPost1> post) noexcept : m_post(std::move(post)) {}
BlogPost1::BlogPost1(BlogPost1&& other) noexcept = default;
BlogPost1& BlogPost1::operator=(BlogPost1&& other) noexcept = default;
BlogPost1::~BlogPost1() = default;

std::string BlogPost1::ToXmlString() const noexcept {
    return textFrom(m_post, [](const ClsBlogPost1& post, XString& out) { post.ToXmlString(out); });
}

void BlogPost1::FromXmlString(const std::string& xml) noexcept {
    withCore(m_post, [&](ClsBlogPost1& post) { post.FromXmlString(toX(xml)); });
}

std::string BlogPost1::get_PostId() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.postid); });
}

std::string BlogPost1::get_UserId() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.userid); });
}

std::string BlogPost1::get_Link() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.link); });
}

std::string BlogPost1::get_PermaLink() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.permaLink); });
}

std::string BlogPost1::get_Title() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.title); });
}

void BlogPost1::put_Title(const std::string& title) noexcept {
    withCore(m_post, [&](ClsBlogPost1& post) { post.title = toX(title); });
}

std::string BlogPost1::get_Description() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.description); });
}

void BlogPost1::put_Description(const std::string& description) noexcept {
    withCore(m_post, [&](ClsBlogPost1& post) { post.description = toX(description); });
}

std::string BlogPost1::get_DateCreatedStr() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) { return toText(post.dateCreated); });
}

void BlogPost1::put_DateCreatedStr(const std::string& text) noexcept {
    withCore(m_post, [&](ClsBlogPost1& post) { post.dateCreated = toX(text); });
}

std::optional<DateTime> BlogPost1::get_DateCreated() const noexcept {
    return withCore(m_post, [](const ClsBlogPost1& post) {
        SYSTEMTIME time;
        return post.get_DateCreated(time) ? toDate(time) : std::nullopt;
    });
}

void BlogPost1::put_DateCreated(const DateTime& date) noexcept {
    if (const auto time = toSystemTime(date))
        withCore(m_post, [&](ClsBlogPost1& post) { post.put_DateCreated(*time); });
}

} // namespace Velmora
