#pragma once

#include "net/http/HttpResponseHeader.h"
#include "net/socket/Channel.h"

namespace Zandrel {

/// Reads one response, however it is framed, from a plain or a TLS channel.
/// Afterwards the channel must be closed unless `isInStep`.
class ResponseReader {
public:
    /// The most that a response head, or the trailers of a chunked body, may take: room for some 4,000 Set-Cookie
    /// fields of ordinary size. A longer head fails as soon as this much has come, and the log says so. Longer
    /// trailers are not read to their end, nor are trailers past the deadline; they fail nothing, for the last chunk
    /// completed the body, but the connection is out of step.
    static constexpr std::size_t kMaxHeadBytes = std::size_t{256} * 1024;

    /// Interim (1xx) responses that may precede the final one.
    static constexpr int kMaxInterimHeads = 100;

    /// `maxBodySize` holds before and after gzip decoding; 0 means no limit. The channel's deadline, if any, bounds
    /// every read.
    ResponseReader(Channel& channel, std::uint32_t maxBodySize, LogBase& log);
    ResponseReader(const ResponseReader&) = delete;
    ResponseReader& operator=(const ResponseReader&) = delete;

    /// Reads past any 1xx heads to the final one. What is not HTTP is `Ok`, with status 0. `TooLong` for a head beyond
    /// `kMaxHeadBytes` or more than `kMaxInterimHeads` interim ones.
    [[nodiscard]] ReadStatus readHead(HttpResponseHeader& head);

    /// The head as it was received. It lasts until the channel is next used.
    std::string_view headText() const { return m_headText; }

    /// Replaces `body`, decoded if it is in gzip form. False, with `body` empty, when the peer stops early, breaks
    /// the framing or passes the limit, or when gzip data fail a member's trailer (missing, cut short or not matching).
    [[nodiscard]] bool readBody(const HttpResponseHeader& head, DataBuffer& body);

    /// For the response to a HEAD request, which has no body whatever its fields say.
    void expectNoBody() { m_inStep = true; }

    /// Whether the whole response has been taken, so that the next byte would begin another.
    bool isInStep() const { return m_inStep; }

private:
    bool readFramed(const HttpResponseHeader& head, DataBuffer& body);
    bool readCounted(const HttpResponseHeader& head, DataBuffer& body);
    bool readChunked(DataBuffer& body);
    bool readChunk(std::uint64_t size, DataBuffer& body);
    /// Takes the trailers, which nothing reads; the log tells when they break off.
    void readTrailers();
    bool readUntilClose(DataBuffer& body);
    bool decodeGzip(DataBuffer& body);
    bool failAsTooLarge(const char* error);

    Channel& m_channel;
    std::uint64_t m_maxBodySize;
    LogBase& m_log;
    std::string_view m_headText;
    bool m_inStep = false;
};

} // namespace Zandrel
