#include "clients/ServiceHosts.h"

#include "base/Ascii.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Zandrel {

namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr int kLastPort = 65535;

struct DefaultHost {
    Service service;
    const char* host;
    bool tls = false;
};

// Passwords, keys and pings must not go to a guessed domain, so those services have names that never resolve.
constexpr DefaultHost kDefaults[] = {
    {Service::AtomPublishing, "atom-publishing.invalid", true},
    {Service::BlogSearch, "blog-search.invalid"},
    {Service::BlogSearchPing, "blog-search-ping.invalid"},
    {Service::WeblogUpdatePing, "weblog-update-ping.invalid"},
    {Service::GetPing, "get-ping.invalid"},
    {Service::AggregatorPing, "aggregator-ping.invalid"},
    {Service::FormPing, "form-ping.invalid"},
    {Service::SiteExplorer, "site-explorer.invalid"},
    {Service::A9, "a9.com"},
    {Service::AllTheWeb, "www.alltheweb.com"},
    {Service::Baidu, "www.baidu.com"},
    {Service::Google, "www.google.com"},
    {Service::HotBot, "www.hotbot.com"},
    {Service::Msn, "search.msn.com"},
    {Service::Teoma, "s.teoma.com"},
    {Service::Yahoo, "search.yahoo.com"},
};

struct Replacements {
    std::mutex mutex;
    std::map<Service, ServiceHost> hosts;
};

Replacements& replacements() {
    static Replacements instance;
    return instance;
}

int usualPort(bool tls) {
    return tls ? kHttpsPort : kHttpPort;
}

const DefaultHost* defaultOf(Service service) {
    const auto* row = std::ranges::find(kDefaults, service, &DefaultHost::service);
    return row == std::end(kDefaults) ? nullptr : row;
}

/// The host is pasted into URLs and header fields, where any other character could change their meaning.
bool isPlainHost(std::string_view host) {
    return !host.empty() && std::ranges::all_of(host, [](char c) {
        return ascii::isLetterOrDigit(c) || c == '-' || c == '_' || c == '.';
    });
}

} // namespace

std::string ServiceHost::authority() const {
    return port == usualPort(tls) ? host : host + ':' + std::to_string(port);
}

std::string ServiceHost::url(std::string_view target) const {
    return (tls ? "https://" : "http://") + authority().append(target);
}

ServiceHost ServiceHosts::get(Service service) {
    auto& [mutex, hosts] = replacements();
    const std::scoped_lock lock(mutex);
    if (const auto replaced = hosts.find(service); replaced != hosts.end())
        return replaced->second;
    const DefaultHost* row = defaultOf(service);
    return row ? ServiceHost{row->host, usualPort(row->tls), row->tls} : ServiceHost{};
}

bool ServiceHosts::set(Service service, std::string_view host, int port) {
    const DefaultHost* row = defaultOf(service);
    if (!row || !isPlainHost(host) || port < 1 || port > kLastPort)
        return false;
    auto& [mutex, hosts] = replacements();
    const std::scoped_lock lock(mutex);
    hosts.insert_or_assign(service, ServiceHost{std::string(host), port, row->tls});
    return true;
}

void ServiceHosts::reset() {
    auto& [mutex, hosts] = replacements();
    const std::scoped_lock lock(mutex);
    hosts.clear();
}

} // namespace Zandrel
