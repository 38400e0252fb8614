#include "clients/ServiceHosts.h"

#include <velmora/ServiceHosts.h>

#include <gtest/gtest.h>

namespace Velmora {
namespace {

class ServiceHostsTest : public testing::Test {
    void TearDown() override { ServiceHosts::Reset(); }
};

TEST_F(ServiceHostsTest, OnlyTheSearchEnginesStartAtRealHosts) {
    for (int row = 0; row <= static_cast<int>(Service::Yahoo); ++row) {
        const auto service = static_cast<Service>(row);
        EXPECT_TRUE(ServiceHosts::GetHost(service).ends_with(service < Service::A9 ? ".invalid" : ".com")) << row;
        EXPECT_EQ(ServiceHosts::GetPort(service), service == Service::AtomPublishing ? 443 : 80) << row;
    }
}

TEST_F(ServiceHostsTest, AReplacedHostReachesTheClientsUntilReset) {
    ASSERT_TRUE(ServiceHosts::SetHost(Service::AtomPublishing, "blogs.example", 8443));
    ASSERT_TRUE(ServiceHosts::SetHost(Service::FormPing, "192.0.2.1", 80));
    EXPECT_EQ(Zandrel::ServiceHosts::get(Zandrel::Service::AtomPublishing).url("/a"), "https://blogs.example:8443/a");
    EXPECT_EQ(Zandrel::ServiceHosts::get(Zandrel::Service::FormPing).url("/?q"), "http://192.0.2.1/?q");

    ServiceHosts::Reset();
    EXPECT_EQ(ServiceHosts::GetHost(Service::FormPing), "form-ping.invalid");
}

TEST_F(ServiceHostsTest, RefusesWhatIsNoHostOrPort) {
    const std::pair<const char*, int> cases[] = {{"", 80},       {"a/b", 80}, {"me@a", 80}, {"a:81", 80},
                                                 {"a\r\nb", 80}, {"a", 0},    {"a", 65536}};
    for (const auto& [host, port] : cases)
        EXPECT_FALSE(ServiceHosts::SetHost(Service::Google, host, port)) << host << ' ' << port;
    EXPECT_EQ(ServiceHosts::GetHost(Service::Google), "www.google.com");
    EXPECT_FALSE(ServiceHosts::SetHost(static_cast<Service>(99), "a", 80));
    EXPECT_EQ(ServiceHosts::GetHost(static_cast<Service>(99)), "");
}

} // namespace
} // namespace Velmora
