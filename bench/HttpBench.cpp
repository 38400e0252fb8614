/*
 * Times GET requests to a test nginx, ours against libcurl: a small and a large file with one
 * client, and a small file over TLS with a new client each time. `measure` starts the server,
 * publishes random bytes and times only the calls of `get`; the benchmarks differ in how long the
 * client behind `get` lives. The last body is compared with the file after the loop.
 */
#include "net/http/HttpMan.h"
#include "support/Comparison.h"
#include "support/Nginx.h"
#include "support/TestData.h"

#include <curl/curl.h>

namespace Zandrel::bench {
namespace {

constexpr std::size_t kSmall = 1024;
constexpr std::size_t kLarge = std::size_t{64} * 1024 * 1024;
// curl_easy_setopt is variadic and reads a long for this option, hence the type.
constexpr long kCurlBufferSize = 512L * 1024; // faster than its default of 16 KB

// Each client fetches into a new buffer, which grows as the bytes arrive.

class Ours {
public:
    DataBuffer get(const std::string& url) {
        DataBuffer body;
        require(m_http.QuickGet(url.c_str(), body), "our GET failed");
        return body;
    }

private:
    HttpMan m_http;
};

class Curl {
public:
    Curl() {
        // Runs libcurl's global set-up once, before the first handle is made, however many clients
        // follow.
        static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
        require(started == CURLE_OK, "libcurl did not start");
        m_handle.reset(curl_easy_init());
        // Both sides trust the test authority alone.
        curl_easy_setopt(m_handle.get(), CURLOPT_CAINFO, test::TestAuthority::instance().rootPath().c_str());
        // A null path takes away the directory of certificates that libcurl may have as its
        // default.
        curl_easy_setopt(m_handle.get(), CURLOPT_CAPATH, nullptr);
        // An empty string turns proxies off, even those named in the environment.
        curl_easy_setopt(m_handle.get(), CURLOPT_PROXY, "");
        curl_easy_setopt(m_handle.get(), CURLOPT_BUFFERSIZE, kCurlBufferSize);
        curl_easy_setopt(m_handle.get(), CURLOPT_WRITEFUNCTION, &Curl::append);
    }

    DataBuffer get(const std::string& url) {
        DataBuffer body;
        curl_easy_setopt(m_handle.get(), CURLOPT_URL, url.c_str());
        // Set on each call, for the handle would otherwise keep the address of an earlier `body`
        // that is gone.
        curl_easy_setopt(m_handle.get(), CURLOPT_WRITEDATA, &body);
        require(curl_easy_perform(m_handle.get()) == CURLE_OK, "libcurl's GET failed");
        return body;
    }

private:
    // Called for each piece that arrives. The first of the two sizes is always 1, and returning
    // less than `size` would abort the transfer.
    static std::size_t append(const char* bytes, std::size_t /*one*/, std::size_t size, void* body) {
        static_cast<DataBuffer*>(body)->append(std::string_view(bytes, size));
        return size;
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> m_handle{nullptr, curl_easy_cleanup};
};

/// Runs `get` against a file of `size` bytes.
template <class Get>
void measure(benchmark::State& state, std::size_t size, bool tls, Get get) {
    const test::Nginx nginx;
    const std::string content = test::randomBytes(size);
    nginx.publish("/file", content);
    const std::string url = tls ? nginx.tlsUrl("/file") : nginx.url("/file");
    DataBuffer body;
    for (auto _ : state)
        body = get(url);
    require(body.text() == content, "the body differs from the file");
    state.SetBytesProcessed(state.iterations() * std::ssize(content));
}

template <class Client, std::size_t kSize>
void onOneConnection(benchmark::State& state) {
    // Lives across all rounds, so a connection that the client keeps open can serve the next
    // request.
    Client client;
    measure(state, kSize, false, [&](const std::string& url) { return client.get(url); });
}

template <class Client>
void onFreshTlsConnections(benchmark::State& state) {
    // The client serves one request, so its construction, the connection and the TLS handshake are
    // timed each time.
    measure(state, kSmall, true, [](const std::string& url) { return Client().get(url); });
}

const Registration small({"http-small", "libcurl", onOneConnection<Ours, kSmall>, onOneConnection<Curl, kSmall>});
const Registration large({"http-large", "libcurl", onOneConnection<Ours, kLarge>, onOneConnection<Curl, kLarge>});
const Registration fresh({"https-fresh", "libcurl", onFreshTlsConnections<Ours>, onFreshTlsConnections<Curl>});

} // namespace
} // namespace Zandrel::bench
