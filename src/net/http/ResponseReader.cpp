#include "net/http/ResponseReader.h"

#include "base/Ascii.h"
#include "compress/Gzip.h"
#include "compress/GzipFormat.h"

#include <charconv>
#include <functional>
#include <optional>

namespace Zandrel {

namespace {

constexpr std::size_t kMaxChunkLineSize = std::size_t{16} * 1024;
constexpr const char* kBodyTooLarge = "Content length more than the maximum allowed...";

/// The number at the start of a framing field or line. Only white space may lie between it and `separator`.
std::optional<std::uint64_t> parseSize(std::string_view text, int base, char separator) {
    text = ascii::trim(text.substr(0, text.find(separator)));
    std::int64_t size = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size, base);
    if (error != std::errc() || stop != end || text.starts_with('-'))
        return std::nullopt;
    return size;
}

/// A length may be repeated. When two differ, nothing tells where the body ends.
std::optional<std::uint64_t> declaredLength(const HttpResponseHeader& head) {
    const std::vector<std::string> lengths = head.listItems("Content-Length");
    if (std::ranges::adjacent_find(lengths, std::not_equal_to()) != lengths.end())
        return std::nullopt;
    return parseSize(head.fields().valueOf("Content-Length"), 10, ',');
}

bool mayHaveBody(int status) {
    return status != 204 && status != 304;
}

} // namespace

ResponseReader::ResponseReader(Channel& channel, std::uint32_t maxBodySize, LogBase& log)
    : m_channel(channel), m_maxBodySize(maxBodySize == 0 ? INT64_MAX : maxBodySize), m_log(log) {}

ReadStatus ResponseReader::readHead(HttpResponseHeader& head) {
    for (int count = 0; count < kMaxInterimHeads; ++count) {
        const ReadStatus status = m_channel.readHead(kMaxHeadBytes, m_headText, m_log);
        if (status == ReadStatus::TooLong) {
            m_log.logError("The response head is too long.");
            m_log.logDataLong("maxHeadBytes", kMaxHeadBytes);
        }
        if (status != ReadStatus::Ok)
            return status;
        head.loadFromText(m_headText);
        if (!head.isInterim())
            return ReadStatus::Ok;
        if (head.getStatusCode() != 100)
            continue;
        if (head.hasField("Connection"))
            m_log.logInfo("Got 'connection: close' header on status code 100");
        m_log.logInfo("Received HTTP 100 response.");
    }
    m_log.logError("Too many interim responses came.");
    m_log.logDataLong("maxInterimHeads", kMaxInterimHeads);
    return ReadStatus::TooLong;
}

bool ResponseReader::readBody(const HttpResponseHeader& head, DataBuffer& body) {
    body.clear();
    if (readFramed(head, body) && decodeGzip(body))
        return true;
    body.clear();
    m_inStep = false;
    return false;
}

bool ResponseReader::readFramed(const HttpResponseHeader& head, DataBuffer& body) {
    m_inStep = true;
    if (!mayHaveBody(head.getStatusCode()))
        return true;
    if (head.isChunked())
        return readChunked(body);
    return head.hasContentLength() ? readCounted(head, body) : readUntilClose(body);
}

bool ResponseReader::readCounted(const HttpResponseHeader& head, DataBuffer& body) {
    const std::optional<std::uint64_t> length = declaredLength(head);
    if (!length)
        return m_log.fail("Invalid Content-Length.");
    if (*length > m_maxBodySize)
        return failAsTooLarge("Content length more than the maximum allowed.");
    return m_channel.readExactly(*length, body, m_log) == ReadStatus::Ok;
}

bool ResponseReader::readChunked(DataBuffer& body) {
    for (;;) {
        std::string_view line;
        std::optional<std::uint64_t> size;
        if (m_channel.readLine(kMaxChunkLineSize, line, m_log) == ReadStatus::Ok)
            size = parseSize(line, 16, ';');
        if (!size)
            return m_log.fail("Failed to get response data (a)");
        if (*size == 0)
            break;
        if (!readChunk(*size, body))
            return false;
    }
    readTrailers();
    return true;
}

void ResponseReader::readTrailers() {
    std::string_view trailers;
    m_inStep = m_channel.readHead(kMaxHeadBytes, trailers, m_log) == ReadStatus::Ok;
    if (!m_inStep)
        m_log.logInfo("The trailers were cut off; the body is whole, and the connection is not used again.");
}

bool ResponseReader::readChunk(std::uint64_t size, DataBuffer& body) {
    if (size > m_maxBodySize - body.getSize())
        return failAsTooLarge("Chunked response is too large.");
    if (m_channel.readExactly(size, body, m_log) != ReadStatus::Ok)
        return m_log.fail("Failed to get response data (b)");
    std::string_view end;
    if (m_channel.readLine(2, end, m_log) != ReadStatus::Ok || (end != "\r\n" && end != "\n"))
        return m_log.fail("Failed to get response data (c)");
    return true;
}

bool ResponseReader::readUntilClose(DataBuffer& body) {
    m_inStep = false;
    const ReadStatus status = m_channel.readToClose(m_maxBodySize, body, m_log);
    return status == ReadStatus::TooLong ? failAsTooLarge(kBodyTooLarge) : status == ReadStatus::Ok;
}

bool ResponseReader::decodeGzip(DataBuffer& body) {
    if (body.getSize() <= gzip::kHeaderSize || !body.text().starts_with("\x1F\x8B"))
        return true;
    // No field is consulted, so a body that fails to decode may never have been meant as gzip. One that fails its
    // trailer was, and arrived damaged or cut short.
    DataBuffer decoded;
    const GzipMembers::Result result = Gzip::decode(body, decoded, m_log, m_maxBodySize);
    if (result == GzipMembers::Result::Decoded)
        body = std::move(decoded);
    else if (result == GzipMembers::Result::Damaged)
        return false;
    else if (result == GzipMembers::Result::TooLarge)
        return failAsTooLarge(kBodyTooLarge);
    return true;
}

bool ResponseReader::failAsTooLarge(const char* error) {
    m_log.logError(error);
    m_log.logDataLong("maxContentLength", static_cast<std::int64_t>(m_maxBodySize));
    return false;
}

} // namespace Zandrel
