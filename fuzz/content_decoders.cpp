// The content decoders survive any text, and undo what the encoders make of any bytes.

#include "Require.h"
#include "base/DataBuffer.h"
#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "charset/ContentCoding.h"
#include "charset/Uu.h"

using namespace Zandrel;

namespace {

void decodeAnything(std::string_view input) {
    const std::optional<std::string> strict = ContentCoding::decodeBase64Strict(input);
    // The strict decoder may refuse, but what it accepts must decode as in the lenient one.
    require(!strict || *strict == ContentCoding::decodeBase64(input));
    ContentCoding::decodeQuotedPrintable(input);

    for (const auto decode :
         {ContentCoding::decodeWordsToUtf8, ContentCoding::decodeBWordsToUtf8, ContentCoding::decodeQWordsToUtf8}) {
        // The decoders rewrite their argument in place, so each starts from a fresh copy.
        StringBuffer text(input);
        decode(text);
    }
    StringBuffer text(input);
    ExtPtrArray<DataBuffer> blocks;
    ExtPtrArray<StringBuffer> names;
    Uu::decodeAll(text, blocks, names);
    DataBuffer bytes;
    static_cast<void>(Uu().decode(text, bytes));

    bool replacedComma = false;
    // Counted first, because the decoding changes the text. A comma that comes out of an encoded
    // word would split an address list in the wrong place: "=?utf-8?Q?a=2Cb?=" holds no comma, so
    // its decoded form must hold none either.
    const std::size_t commas = text.countChar(',');
    ContentCoding::decodeWordsToUtf8CommaSafe(text, replacedComma);
    require(text.countChar(',') <= commas);
}

void roundTrip(ByteView bytes) {
    const std::string_view input = asText(bytes);
    ContentCoding coding;
    // The first byte doubles as the line width, 0 to 255, so that the decoders meet line breaks in
    // many places.
    coding.setLineWidth(bytes.empty() ? 0 : bytes[0]);
    // An empty optional equals no text, so a refusal by the strict decoder fails here too.
    require(ContentCoding::decodeBase64Strict(coding.encodeBase64Alloc(bytes)) == input);
    require(ContentCoding::decodeQ(ContentCoding::encodeQ(bytes)) == input);

    // These bytes are encoded as the start of a widened escape, and read back as one.
    if (input.find("\377FFFF") == std::string_view::npos)
        require(ContentCoding::decodeQuotedPrintable(coding.encodeQuotedPrintableAlloc(bytes)) == input);

    // The begin line is supplied here, since the encoder is asked for the data lines only.
    StringBuffer block("begin 644 name\n");
    Uu::encodeLines(DataBuffer(bytes), block);
    DataBuffer decoded;
    require(Uu().decode(block, decoded) && decoded.text() == input);

    StringBuffer words;
    // The bytes are labelled UTF-8 whatever they are, so only the 7-bit form of the words is
    // checked.
    ContentCoding::encodeQWordsFolded(bytes, "utf-8", words);
    require(words.is7bit());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decodeAnything(asText({data, size}));
    roundTrip({data, size});
    return 0;
}
