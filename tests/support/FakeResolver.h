#pragma once

#include "platform/Resolver.h"

#include <map>
#include <string>
#include <vector>

namespace Zandrel::test {

/// The resolver of the calling thread for as long as the object lives. It knows only the names that it is given.
class FakeResolver final : public platform::Resolver::Source {
public:
    static constexpr platform::Ipv4Address kLoopback{0x7F000001};

    /// Each of `loopbackNames` leads to 127.0.0.1.
    explicit FakeResolver(std::initializer_list<std::string> loopbackNames = {})
        : m_previous(platform::Resolver::exchangeSource(this)) {
        for (const std::string& name : loopbackNames)
            add(name, {name, {kLoopback}});
    }
    FakeResolver(const FakeResolver&) = delete;
    FakeResolver& operator=(const FakeResolver&) = delete;
    ~FakeResolver() override { platform::Resolver::exchangeSource(m_previous); }

    void add(const std::string& name, platform::HostEntry entry) { m_entries[name] = std::move(entry); }
    void failTemporarily(const std::string& name) { add(name, {{}, {}, true}); }

    /// The names that were looked up, in order.
    const std::vector<std::string>& asked() const { return m_asked; }

    platform::HostEntry lookUp(const std::string& name) override {
        m_asked.push_back(name);
        const auto found = m_entries.find(name);
        return found == m_entries.end() ? platform::HostEntry() : found->second;
    }

    std::optional<std::string> nameOf(platform::Ipv4Address address) override {
        for (const auto& [name, entry] : m_entries) {
            if (entry.found() && entry.addresses.front() == address)
                return name;
        }
        return std::nullopt;
    }

private:
    Source* m_previous;
    std::map<std::string, platform::HostEntry> m_entries;
    std::vector<std::string> m_asked;
};

} // namespace Zandrel::test
