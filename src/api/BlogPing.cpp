#include "api/Boundary.h"
#include "clients/ping/ClsBlogPing.h"

#include <velmora/BlogPing.h>

namespace Velmora {

using namespace Zandrel;

BlogPing::BlogPing() noexcept : m_ping(makeCore<ClsBlogPing>()) {}

BlogPing::BlogPing(BlogPing&& other) noexcept = default;
BlogPing& BlogPing::operator=(BlogPing&& other) noexcept = default;
BlogPing::~BlogPing() = default;

int BlogPing::Ping(const std::string& url, const std::string& blogName) noexcept {
    return withCore(m_ping, [&](ClsBlogPing& pinger) { return pinger.Ping(toX(url), toX(blogName)); });
}

bool BlogPing::get_Technorati() const noexcept {
    return withCore(m_ping, [](const ClsBlogPing& pinger) { return pinger.blogSearchPing; });
}

void BlogPing::put_Technorati(bool on) noexcept {
    withCore(m_ping, [&](ClsBlogPing& pinger) { pinger.blogSearchPing = on; });
}

bool BlogPing::get_Weblogs() const noexcept {
    return withCore(m_ping, [](const ClsBlogPing& pinger) { return pinger.weblogUpdatePing; });
}

void BlogPing::put_Weblogs(bool on) noexcept {
    withCore(m_ping, [&](ClsBlogPing& pinger) { pinger.weblogUpdatePing = on; });
}

} // namespace Velmora
