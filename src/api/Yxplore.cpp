#include "api/Boundary.h"
#include "clients/search/ClsYxplore.h"

#include <velmora/Yxplore.h>

namespace Velmora {

using namespace Zandrel;

Yxplore::Yxplore() noexcept : m_yx(makeCore<ClsYxplore>()) {}

Yxplore::Yxplore(Yxplore&& other) noexcept = default;
Yxplore& Yxplore::operator=(Yxplore&& other) noexcept = default;
Yxplore::~Yxplore() = default;

std::string Yxplore::get_AppId() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return toText(client.appId); });
}

void Yxplore::put_AppId(const std::string& id) noexcept {
    withCore(m_yx, [&](ClsYxplore& client) { client.appId = toX(id); });
}

bool Yxplore::InboundLinks(const std::string& query, int numResults, int start, bool entireSite) noexcept {
    return withCore(m_yx,
                    [&](ClsYxplore& client) { return client.InboundLinks(toX(query), numResults, start, entireSite); });
}

bool Yxplore::PageData(const std::string& query, int numResults, int start, bool entireSite) noexcept {
    return withCore(m_yx,
                    [&](ClsYxplore& client) { return client.PageData(toX(query), numResults, start, entireSite); });
}

int Yxplore::get_TotalResultsAvailable() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return client.get_TotalResultsAvailable(); });
}

int Yxplore::get_FirstResultPosition() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return client.get_FirstResultPosition(); });
}

int Yxplore::get_TotalResultsReturned() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return client.get_TotalResultsReturned(); });
}

std::optional<std::string> Yxplore::GetTitle(int index) const noexcept {
    return optionalTextFrom(m_yx, [&](const ClsYxplore& client, XString& out) { return client.GetTitle(index, out); });
}

std::optional<std::string> Yxplore::GetUrl(int index) const noexcept {
    return optionalTextFrom(m_yx, [&](const ClsYxplore& client, XString& out) { return client.GetUrl(index, out); });
}

std::optional<std::string> Yxplore::GetClickUrl(int index) const noexcept {
    return optionalTextFrom(m_yx,
                            [&](const ClsYxplore& client, XString& out) { return client.GetClickUrl(index, out); });
}

std::string Yxplore::get_LastResponse() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return toText(client.lastResponse); });
}

int Yxplore::get_ConnectTimeout() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return client.get_ConnectTimeout(); });
}

void Yxplore::put_ConnectTimeout(int seconds) noexcept {
    withCore(m_yx, [&](ClsYxplore& client) { client.put_ConnectTimeout(seconds); });
}

int Yxplore::get_ReadTimeout() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return client.get_ReadTimeout(); });
}

void Yxplore::put_ReadTimeout(int seconds) noexcept {
    withCore(m_yx, [&](ClsYxplore& client) { client.put_ReadTimeout(seconds); });
}

std::string Yxplore::get_ProxyDomain() const noexcept {
    return textFrom(m_yx, [](const ClsYxplore& client, XString& out) { client.get_ProxyDomain(out); });
}

void Yxplore::put_ProxyDomain(const std::string& host) noexcept {
    withCore(m_yx, [&](ClsYxplore& client) { client.put_ProxyDomain(toX(host)); });
}

int Yxplore::get_ProxyPort() const noexcept {
    return withCore(m_yx, [](const ClsYxplore& client) { return client.get_ProxyPort(); });
}

void Yxplore::put_ProxyPort(int port) noexcept {
    withCore(m_yx, [&](ClsYxplore& client) { client.put_ProxyPort(port); });
}

} // namespace Velmora
