// The input is read as the XML form of a message, and as MIME text. Either tree must come back from its XML form.

#include "Require.h"
#include "net/mime/HeaderXml.h"
#include "net/mime/MimeWalk.h"
#include "support/MimeTrees.h"

using namespace Zandrel;

namespace {

void checkRoundTrip(MimeMessage2& message) {
    // An entity without fields would be left out.
    forEachEntity(message, [](MimeMessage2& entity) { entity.setHeaderField("x-present", "yes"); });
    const std::string xml = test::xmlDocumentOf(message);
    require(headerxml::isXmlText(xml));

    const std::unique_ptr<MimeMessage2> copy = test::mimeFromXml(xml);
    require(copy && copy->getNumParts() == message.getNumParts());

    // Text with markers, and UTF-16 that looks unconverted, are converted on the way.
    const std::string bodies = test::outlineOf(message);
    if (bodies.find(MimeMessage2::kNulMarker) == std::string::npos && xml.find("=00") == std::string::npos)
        require(test::outlineOf(*copy) == bodies);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(asText({data, size}));
    if (const std::unique_ptr<MimeMessage2> message = test::mimeFromXml(text))
        checkRoundTrip(*message);
    checkRoundTrip(*test::parsedMime(text));
    return 0;
}
