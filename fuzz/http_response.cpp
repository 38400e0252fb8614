// The input is what a server sends. The response read from it must not depend on how it is split, and a counted one
// must never be accepted without its last byte. Its text is UTF-8, and that of a page is what the page reader gives.

#include "Require.h"
#include "charset/UnicodeForms.h"
#include "net/http/BodyText.h"
#include "net/http/HttpControl.h"
#include "net/http/ResponseCache.h"
#include "net/http/ResponseReader.h"
#include "xml/html/HtmlHelp.h"

using namespace Zandrel;

namespace {

constexpr std::uint32_t kMaxBodySize = 100'000;

class RecordedChannel final : public Channel {
public:
    RecordedChannel(ByteView bytes, std::size_t pieceSize) : m_rest(bytes), m_pieceSize(pieceSize) {}

    bool isConnected() const override { return true; }
    void close() override {}
    bool sendAll(ByteView /*bytes*/, LogBase& /*log*/) override { return true; }

    std::size_t bytesTaken() const { return bytesReceived() - buffered().size(); }

private:
    ReadStatus receiveInto(ByteSpan buffer, std::size_t& count, LogBase& /*log*/) override {
        count = std::min({buffer.size(), m_rest.size(), m_pieceSize});
        std::copy_n(m_rest.begin(), count, buffer.begin());
        m_rest = m_rest.subspan(count);
        return count == 0 ? ReadStatus::Closed : ReadStatus::Ok;
    }

    bool isQuiet() override { return false; }

    ByteView m_rest;
    std::size_t m_pieceSize;
};

struct Response {
    HttpResponseHeader head;
    DataBuffer body;
    bool complete = false;
    std::size_t size = 0; ///< on the wire; 0 unless another response could follow
};

Response read(ByteView bytes, std::size_t pieceSize) {
    RecordedChannel channel(bytes, pieceSize);
    LogNull log;
    ResponseReader reader(channel, kMaxBodySize, log);
    Response response;
    response.complete =
        reader.readHead(response.head) == ReadStatus::Ok && reader.readBody(response.head, response.body);
    response.size = reader.isInStep() ? channel.bytesTaken() : 0;
    return response;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Response whole = read({data, size}, SIZE_MAX);
    const Response split = read({data, size}, 1 + size % 7);
    require(whole.complete == split.complete && whole.size == split.size && whole.body.text() == split.body.text());
    require(whole.body.getSize() <= (whole.complete ? kMaxBodySize : 0));
    if (whole.size != 0) {
        const Response cut = read({data, whole.size - 1}, SIZE_MAX);
        require(cut.size == 0 && (!cut.complete || whole.head.isChunked()));
    }
    const StringBuffer text = bodyText(whole.head, whole.body);
    require(isValidUtf8(text.view()));
    if (bodyKindOf(whole.head, whole.body) == BodyKind::Page) {
        StringBuffer label;
        whole.head.getCharset(label);
        require(text.view() ==
                HtmlHelp::readPage(whole.body.view(), label.empty() ? nullptr : label.getString()).view());
    }
    require(ResponseCache::computeExpiration({}, whole.head).year != 0);
    return 0;
}
