// The input is MIME text. Its tree is rendered, and the rendering is read again.

#include "Require.h"
#include "base/Ascii.h"
#include "net/mime/MimeWalk.h"
#include "support/MimeTrees.h"

using namespace Zandrel;

namespace {

/// Whatever the bytes, they come back from an attachment.
void checkAsAttachment(std::string_view bytes) {
    MimeMessage2 message;
    message.newMultipartMixed();
    std::string expected;
    for (const char* encoding : {"base64", "quoted-printable", "8bit"}) {
        if (viewOf(encoding) == "8bit" && bytes.find(MimeMessage2::kNulMarker) != std::string_view::npos)
            continue;
        auto part = test::parsedMime("Content-Type: image/png");
        part->setTransferEncoding(encoding);
        part->bodyBuffer().append(bytes);
        message.addPart(std::move(part));
        expected.append(expected.empty() ? "[" : "|").append(bytes);
    }
    require(test::outlineOf(*test::parsedMime(test::renderedMime(message))) == expected + ']');
}

/// A body of 7-bit text comes back as it was, line ends and all, from a message without fields.
void checkWithoutFields(std::string_view bytes) {
    if (!ascii::is7bit(bytes) || bytes.find('\0') != std::string_view::npos ||
        bytes.find(MimeMessage2::kNulMarker) != std::string_view::npos)
        return;
    MimeMessage2 message;
    message.bodyBuffer().append(bytes);
    require(test::outlineOf(*test::parsedMime(test::renderedMime(message))) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = asText({data, size});
    const std::unique_ptr<MimeMessage2> message = test::parsedMime(text);
    forEachEntity(*message, [](MimeMessage2& entity) { entity.decodeUuencodedBody(); });
    message->stripFilenamePaths();
    test::parsedMime(test::renderedMime(*message));
    checkAsAttachment(text);
    checkWithoutFields(text);
    return 0;
}
