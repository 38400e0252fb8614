#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zandrel {

class DataBuffer;
class HttpClient;
class HttpRequest;
class LogBase;
class StringBuffer;
struct HttpControl;
struct HttpResult;
struct Route;

/// The connections of one `HttpMan`, from the least to the most recently used, and the requests over them.
/// A request succeeds when it gets a whole response, whatever the status.
class HttpConnPool {
public:
    HttpConnPool();
    ~HttpConnPool();

    /// 0 means no limit.
    std::uint32_t getMaxConnections() const { return m_maxConnections; }
    void setMaxConnections(std::uint32_t count) { m_maxConnections = count; }

    /// The connection for a route, which lasts until the next call. A full pool drops its oldest for a new one.
    HttpClient& findOrCreate(const Route& route);

    /// Makes a connection the most recently used, if there is a limit.
    void touch(std::size_t index);
    void removeAll();

    /// A login in the URL is stored in `control`, for later requests to that host too.
    [[nodiscard]] bool quickGet(const char* url, HttpControl& control, DataBuffer& body, HttpResult& result,
                                LogBase& log);

    /// The same, with the body converted to UTF-8.
    [[nodiscard]] bool quickGetText(const char* url, HttpControl& control, StringBuffer& text, HttpResult& result,
                                    LogBase& log);

    [[nodiscard]] bool synchronousRequest(HttpControl& control, const char* host, int port, bool tls,
                                          HttpRequest& request, HttpResult& result, DataBuffer& body, LogBase& log);

private:
    std::uint32_t m_maxConnections = 10;
    std::vector<std::unique_ptr<HttpClient>> m_connections;
};

} // namespace Zandrel
