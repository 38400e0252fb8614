/*
 * Times parsing a multipart message of 200 parts and decoding each of them, ours against GMime.
 * The message is built once, together with the number of bytes that its parts must decode to, and
 * the sum from each round is compared with that number. Both sides release their decoded bodies
 * when they return, so this is timed too.
 */
#include "charset/ContentCoding.h"
#include "support/Comparison.h"
#include "support/MimeTrees.h"

#include <gmime/gmime.h>

#include <random>

namespace Zandrel::bench {
namespace {

constexpr int kPartCount = 200;
constexpr std::size_t kAttachmentSize = 75'000;
constexpr std::size_t kTextSize = 88'000;

struct Message {
    std::string text;
    std::size_t decodedSize;
};

/// About 20 MB: base64 attachments take turns with quoted-printable texts.
Message makeMessage() {
    std::string attachment(kAttachmentSize, '\0');
    // The generator has its default seed, so every run gets the same bytes; the cast keeps the low
    // eight bits of each number.
    std::ranges::generate(attachment, [random = std::mt19937()]() mutable { return static_cast<char>(random()); });
    std::string prose;
    while (prose.size() < kTextSize) {
        prose += "The café on the corner opens at seven, and by half past every table is taken. Nobody hurries: the "
                 "bread is still warm — and the papers are free.\r\n";
    }
    // The line break before a boundary line belongs to the boundary, not to the body, so
    // `decodedSize` leaves it out.
    const std::string pair = "--part\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                             ContentCoding().encodeBase64Alloc(asBytes(attachment)) +
                             "\r\n--part\r\nContent-Type: text/plain; charset=utf-8\r\n"
                             "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                             ContentCoding().encodeQuotedPrintableAlloc(asBytes(prose)) + "\r\n";
    std::string text = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=part\r\n\r\n";
    for (int count = 0; count < kPartCount / 2; ++count)
        text += pair;
    // A hundred pairs, each worth 75,000 bytes of attachment plus the prose, which stops at the
    // first repetition to reach 88,000.
    return {text + "--part--\r\n", kPartCount / 2 * (attachment.size() + prose.size())};
}

/// Both sides parse the message, hold every part decoded in memory, add up the sizes and free it all.
template <std::size_t (*kDecodedSize)(std::string&)>
void measure(benchmark::State& state) {
    Message message = makeMessage();
    for (auto _ : state)
        require(kDecodedSize(message.text) == message.decodedSize, "the parts were not decoded whole");
    state.SetBytesProcessed(state.iterations() * std::ssize(message.text));
}

std::size_t ours(std::string& text) {
    const std::unique_ptr<MimeMessage2> message = test::parsedMime(text);
    std::size_t size = 0;
    for (int index = 0; index < message->getNumParts(); ++index)
        size += message->getPart(index)->bodyBuffer().getSize();
    return size;
}

template <class T>
auto owned(T* object) {
    // Drops one reference at the end of the scope, so it fits only objects whose reference the
    // caller holds.
    return std::unique_ptr<T, decltype(&g_object_unref)>(object, g_object_unref);
}

std::size_t peer(std::string& text) {
    // GMime must be set up before its first use; the static does so once, in the first round.
    [[maybe_unused]] static const bool isReady = (g_mime_init(), true);

    // The stream borrows the text, as our parser does.
    GByteArray bytes{reinterpret_cast<guint8*>(text.data()), static_cast<guint>(text.size())};
    const auto input = owned(g_mime_stream_mem_new_with_byte_array(&bytes));
    // The array is a local variable and its bytes belong to `text`, so the stream must not free
    // them.
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(input.get()), FALSE);
    const auto parser = owned(g_mime_parser_new_with_stream(input.get()));
    const auto message = owned(g_mime_parser_construct_part(parser.get(), nullptr));

    GMimeMultipart* parts = GMIME_MULTIPART(message.get());
    // Holds the decoded bodies until the function returns, as our message holds its own.
    std::vector<decltype(owned(input.get()))> bodies;
    std::size_t size = 0;
    for (int index = 0; index < g_mime_multipart_get_count(parts); ++index) {
        // Both getters only lend their result, so it is not wrapped in `owned`.
        GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(g_mime_multipart_get_part(parts, index)));
        GMimeStream* body = bodies.emplace_back(owned(g_mime_stream_mem_new())).get();
        // Undoes the transfer encoding as it writes, so the stream's length is the decoded size.
        g_mime_data_wrapper_write_to_stream(content, body);
        size += static_cast<std::size_t>(g_mime_stream_length(body));
    }
    return size;
}

const Registration mimeParse({"mime-parse", "GMime", measure<ours>, measure<peer>});

} // namespace
} // namespace Zandrel::bench
