/*
 * Checks how MimeMessage2 splits text into header, body and parts, brings bodies into UTF-8,
 * corrects labels and writes messages out again. Text goes in through parsedMime; it comes back
 * through renderedMime, or through outlineOf, which gives a leaf as its decoded body and a
 * multipart as "[part|part]". The earlier tests compare with literals written here, while the
 * three at the end have Python's email package read what we write or write what we read. Bodies
 * joined to kMixed or kSigned have to use "--b" lines, since those headers name the boundary b.
 */
#include "charset/CodePages.h"
#include "foundation/XString.h"
#include "net/http/HttpRequestData.h"
#include "support/MimeTrees.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::MatchesRegex;

const std::string kMixed = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
const std::string kSigned = "Content-Type: multipart/signed; boundary=b\r\n\r\n";
const std::string kData = "Content-Type: application/octet-stream\r\n\r\n";

// The body is joined on as it stands, so a caller passes it already encoded as the label says, or
// passes none and fills the body buffer after parsing.
std::string leafText(const std::string& type, const std::string& encoding, const std::string& body) {
    return "Content-Type: " + type + "\r\nContent-Transfer-Encoding: " + encoding + "\r\n\r\n" + body;
}

// The counter is an int because a char could never reach 256 to end the loop. The result starts
// with a NUL, so it must travel as a std::string and not as a C string.
std::string everyByte() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

TEST(MimeParsing, EndsTheHeaderAtTheEarliestBlankLine) {
    // Pairs of a message and its expected body. Just one blank line is taken away: in the first
    // case the second CR LF stays in the body. Where the header ends its lines with a lone LF, a
    // lone CR or CR CR LF, those line ends become CR LF in the body too, but a binary body keeps
    // its LF. After a CR LF header a lone LF stays as it is. In the last case the text {[0000]}
    // stands for a NUL byte.
    const std::pair<std::string, std::string> cases[] = {
        {"A: 1\r\nB: 2\r\n\r\n\r\none\r\ntwo", "\r\none\r\ntwo"},
        {"A: 1\nB: 2\n\none\ntwo\r\n\r\nthree", "one\r\ntwo\r\n\r\nthree"},
        {"A: 1\rB: 2\r\rone\rtwo", "one\r\ntwo"},
        {"A: 1\r\r\nB: 2\r\r\n\r\r\none\r\r\ntwo", "one\r\ntwo"},
        {"A: 1\nB: 2\n\r\none", "one"},
        {"A: 1\r\nB: 2\r\n\rone", "one"},
        {"A: 1\r\nB: 2\r\n\r\none\n\ntwo\r", "one\n\ntwo\r"},
        {"A: 1\r\nB: 2\r\n", ""},
        {"A: 1\nB: 2\nContent-Transfer-Encoding: binary\n\n\none\n", "\none\n"},
        {"A: 1\r\nB: 2\r\n" + kData + "\r\n\n\0\xFF\n\n{[0000]}"s, "\r\n\n\0\xFF\n\n\0"s},
    };
    for (const auto& [text, body] : cases) {
        const auto entity = parsedMime(text);
        // The values joined to "12" prove that both fields were found before the blank line,
        // whatever the line ends, and that names match regardless of case.
        EXPECT_EQ(fieldOf(*entity, "a") + fieldOf(*entity, "b"), "12") << text;
        EXPECT_EQ(outlineOf(*entity), body) << text;
    }
    // The pointer returned is at the line end of the last field, not at the body, and is null when
    // no blank line follows.
    EXPECT_STREQ(MimeMessage2::findHeaderEnd("A: 1\n\nx\r\n\r\n"), "\n\nx\r\n\r\n");
    EXPECT_EQ(MimeMessage2::findHeaderEnd("A: 1\r\n"), nullptr);
}

TEST(MimeParsing, SplitsAtWholeBoundaryLinesOnly) {
    // The first case drops what precedes the first boundary and what follows the closing one. The
    // line end before a boundary belongs to the boundary, so "two" keeps one of its two. In the
    // second, a boundary that is longer, cut short or not at the start of a line is content. In
    // the third, the last part runs to the end of the text because nothing closes it.
    const std::pair<std::string, std::string> cases[] = {
        {"pre\r\n--b\r\nA: 1\r\n\r\none\r\n--b\r\nA: 1\r\n\r\ntwo\r\n\r\n--b--\r\n--b\r\nA: 1\r\n\r\nx",
         "[one|two\r\n]"},
        {"--b\r\nA: 1\r\n\r\nb\r\nx--b\r\n--bb\r\n--b-\r\nb--\r\n--b--", "[b\r\nx--b\r\n--bb\r\n--b-\r\nb--]"},
        {"--b\r\n--b\r\n\r\n--b\r\nA: 1\r\n\r\nnever closed", "[|never closed]"},
        {"--b\nA: 1\r\n\r\none\n--b\nA: 1\n\ntwo\nlines\n--b--", "[one|two\r\nlines]"},
    };
    for (const auto& [body, outline] : cases)
        EXPECT_EQ(outlineOf(*parsedMime(kMixed + body)), outline) << body;
}

TEST(MimeParsing, PutsAMisspelledBoundaryRight) {
    const std::array<std::string, 3> cases[] = {
        {"=_alternative01", "=_alternative 01", "=_alternative 01"},
        {"x\xC3\xA9", "x\xE9", "xC0"},
    };
    for (const auto& [inHeader, inBody, corrected] : cases) {
        const auto entity = parsedMime("Content-Type: multipart/mixed; boundary=\"" + inHeader + "\"\r\n\r\n--" +
                                       inBody + "\r\nA: 1\r\n\r\none\r\n--" + inBody + "--");
        // The entity takes over the spelling with the space that the body uses; the one with an
        // 8-bit byte gets an ASCII name instead. Reading the rendering again shows that header and
        // boundary lines agree afterwards.
        EXPECT_EQ(got(*entity, &MimeMessage2::getBoundary), corrected);
        EXPECT_EQ(outlineOf(*parsedMime(renderedMime(*entity))), "[one]");
    }
}

TEST(MimeParsing, LeavesAPartWholeThatIsNestedTooDeeply) {
    std::string text;
    for (int level = 0; level < 150; ++level) {
        const std::string boundary = std::to_string(level);
        text.append("Content-Type: multipart/mixed; boundary=" + boundary).append("\r\n\r\n--" + boundary + "\r\n");
    }
    // Levels 0 to 100 are split, which gives 101 brackets. The entity of level 101 stays a leaf,
    // so its body still begins with its own boundary line.
    EXPECT_THAT(outlineOf(*parsedMime(text)), testing::StartsWith(std::string(101, '[') + "--101\r\n"));
}

TEST(MimeParsing, BringsBodiesIntoUtf8) {
    // Type, encoding, body and expected text. A us-ascii label gives way to what the bytes look
    // like, but other labels are believed: C3 A9 is é under us-ascii and 茅 under gb2312. Two
    // bodies contradict their label and stay as they are: plain "abcd" called utf-16, and
    // iso-8859-1 with a NUL. Images are never converted, whatever charset they name. Base64 stops
    // at a character outside its alphabet, so the ZmZm after the asterisk is lost.
    const std::array<std::string, 4> cases[] = {
        {"text/plain; charset=us-ascii", "8bit", "caf\xE9", "café"},
        {"text/plain; charset=us-ascii", "8bit", "café", "café"},
        {"text/plain", "8bit", "caf\xE9", "café"},
        {"text/plain; odd; charset=koi8-r", "binary", "\xC4\xC1", "да"},
        // Each of these five has 0xC2 or 0xC3 before another 8-bit byte.
        {"text/plain; charset=windows-1251", "8bit", "\xC2\xE0\xF1", "Вас"},
        {"text/plain; charset=windows-1251", "base64", "wuDx", "Вас"},
        {"text/plain; charset=iso-8859-7", "Quoted-Printable", "=C3=E5=E9=E1", "Γεια"},
        {"text/plain; charset=gb2312", "8bit", "\xC3\xA9", "茅"},
        {"text/plain; charset=gb18030", "8bit", "\xC3\xA9\xCC\xA8", "茅台"},
        {"text/plain; charset=gb18030", "base64", "1tDOxKLjlDn8Ng==", "中文€😀"},
        {"text/plain; charset=utf-16", "8bit", "\n\0\xE9\0"s, "\né"},
        {"text/plain; charset=utf-16", "base64", "YWJjZA==", "abcd"},
        {"text/plain; charset=iso-8859-1", "8bit", "\xE9\0"s, "\xE9\0"s},
        {"image/png; charset=iso-8859-1", "base64", "6Q==", "\xE9"},
        {"image/png", "base64", "YWJj\r\nZGU*ZmZm", "abcde"},
    };
    for (const auto& [type, encoding, body, expected] : cases)
        EXPECT_EQ(outlineOf(*parsedMime(leafText(type, encoding, body))), expected) << type << ' ' << encoding;
}

TEST(MimeParsing, CorrectsLabelsThatTheBodyBelies) {
    // Bytes 93 and 94 are control characters in ISO-8859-1 but curly quotes in windows-1252, so
    // the text is read as the latter and the label is changed to match.
    const auto quoted = parsedMime(leafText("text/plain; charset=iso-8859-1", "quoted-printable", "=93a=94"));
    EXPECT_EQ(outlineOf(*quoted), "“a”");
    EXPECT_STREQ(quoted->getCharsetName(), "windows-1252");
    EXPECT_STREQ(parsedMime(leafText("text/plain", "7bit", " <X-HTML>a"))->getContentType(), "text/html");
    EXPECT_STREQ(parsedMime(leafText("image/png", "binary", "a"))->getEncoding(), "base64");
}

TEST(MimeParsing, DecodesAUuencodedBodyOrLeavesItAlone) {
    // The # announces three bytes, and 0V%T holds them: "Cat", which is Q2F0 in base64. The
    // encoding field is replaced along with the body, or the label would no longer fit.
    const auto good = parsedMime(leafText("image/png", "X-UUencode", "begin 644 a\r\n#0V%T\r\n`\r\nend\r\n"));
    good->decodeUuencodedBody();
    EXPECT_EQ(renderedMime(*good), "Content-Type: image/png\r\ncontent-transfer-encoding: base64\r\n\r\nQ2F0\r\n");

    // Without a "begin" line nothing may change, not even the X-UUencode label, so the rendering
    // equals the input.
    const std::string text = leafText("image/png", "X-UUencode", "no block");
    const auto bad = parsedMime(text);
    bad->decodeUuencodedBody();
    EXPECT_EQ(renderedMime(*bad), text);
}

TEST(MimeBody, IsSetFromTextsAndGivenInOtherCodings) {
    Charset latin1;
    latin1.setByCodePage(codepage::kLatin1);
    MimeMessage2 entity;
    // The same byte E9 three ways; an empty encoding name means the text is not encoded. Only the
    // first element names std::pair, and the braced ones take their type from it.
    for (const auto& [encoding, text] : {std::pair("", "\xE9"), {"base64", "6Q=="}, {"quoted-printable", "=E9"}}) {
        entity.clearBody();
        entity.setBodyEncodedText(encoding, StringBuffer(text), latin1);
        EXPECT_EQ(outlineOf(entity), "é") << encoding;
    }
    StringBuffer out;
    // These calls append to the buffer, so one comparison covers the three. The code page decides
    // the bytes: é is E9 in Latin-1 but C3 A9 in UTF-8, hence w6k=.
    entity.getBodyQuotedPrintable(out, codepage::kLatin1);
    entity.getBodyBase64(out, codepage::kUtf8);
    MimeMessage2::escapeNulBytes(asBytes("\0a\0"s), out);
    EXPECT_EQ(out.view(), "=E9w6k=\r\n{[0000]}a{[0000]}");

    entity.setTransferEncoding("8bit");
    entity.setBodyUnescaped(asBytes("{[0000]}"));
    // The escape becomes a single NUL, which is given in base64 although the entity is labelled
    // 8bit; asking for it leaves that label alone.
    EXPECT_EQ(got(entity, &MimeMessage2::getEncodedBodyRaw), "AA==\r\n");
    EXPECT_STREQ(entity.getEncoding(), "8bit");

    entity.newMessageRfc822(XString::fromUtf8("Subject: да"));
    EXPECT_EQ(renderedMime(entity), "content-type: message/rfc822\r\n\r\nSubject: да");
}

TEST(MimeRendering, WritesThePreambleAtTheTopOnly) {
    const std::string header = "Content-Type: multipart/mixed;\r\n\t boundary=b\r\n\r\n";
    const std::string body =
        "--b\r\nContent-Type: multipart/related;\r\n\t boundary=c\r\n\r\n--c\r\nA: 1\r\n\r\none\r\n"
        "--c--\r\n\r\n--b\r\n\r\ntwo\r\n--b--\r\n";
    const auto entity = parsedMime(header + body);
    EXPECT_EQ(renderedMime(*entity), header + "This is a multi-part message in MIME format.\r\n\r\n" + body);
    entity->setUseMultipartPreamble(false);
    EXPECT_EQ(renderedMime(*entity), header + body);
}

TEST(MimeRendering, WritesSignedContentAsItWasRead) {
    const std::string content = "--b\r\nA:1\r\n\r\n\r\none\n\n{[0000]}\r\n";
    const std::string written = "--b\r\nA:1\r\n\r\n\r\none\n\n\0\r\n"s;
    const std::string signature = "--b\r\nContent-Type: application/pkcs7-signature\r\n\r\nsig\r\n";
    const auto usual = parsedMime(kSigned + content + signature + "--b--");
    // This change must not show in the rendering: a signature covers the exact bytes, so content
    // that was read is written back with its missing space and lone LFs.
    usual->getPart(0)->setHeaderField("A", "2");
    EXPECT_EQ(got(*usual, &MimeMessage2::renderBodyText), written + signature + "--b--\r\n");

    const auto reversed = parsedMime(kSigned + signature + content + "--b--");
    EXPECT_EQ(got(*reversed, &MimeMessage2::renderBodyText), signature + written + "--b--\r\n");

    // A part put in place of the signed one has no such text to keep, so it is written in the
    // usual form, with a space after the colon.
    usual->replacePart(0, parsedMime("A:3\r\n\r\nnew"));
    EXPECT_EQ(got(*usual, &MimeMessage2::renderBodyText), "--b\r\nA: 3\r\n\r\nnew\r\n" + signature + "--b--\r\n");
}

TEST(MimeRendering, ClonesBinaryContentWhole) {
    LogNull log;
    const auto entity = parsedMime(kMixed + "--b\r\n" + kData + everyByte() + "\r\n--b--");
    // The bytes include NUL, CR and LF, which the text in between has to carry without loss. The
    // second expectation uses an octal escape because a hexadecimal one would swallow the letters
    // F after it.
    EXPECT_EQ(outlineOf(*entity->cloneViaText(log)), '[' + everyByte() + ']');

    // Written carelessly, this would be read as one byte with a widened sign.
    EXPECT_EQ(outlineOf(*parsedMime(leafText("a/b", "quoted-printable", "=FF=46FFFE9"))->cloneViaText(log)),
              "\377FFFFE9");
}

TEST(MimeRendering, MakesContainersAndStripsPaths) {
    MimeMessage2 entity;
    entity.newMultipartRelated();
    const std::string first = fieldOf(entity, "content-type");
    EXPECT_THAT(first, MatchesRegex(R"(multipart/related;boundary="----=_zandrel_[0-9a-f]{3}_[0-9a-f]{4}_)"
                                    R"([0-9a-f]{8}\.[0-9a-f]{8}_\.REL")"));
    entity.newMultipartRelated();
    // A fresh boundary each time keeps nested containers from sharing one.
    EXPECT_NE(fieldOf(entity, "content-type"), first);

    entity.addPart(
        parsedMime("Content-Type: a/b; name=\"../n\"\r\nContent-Disposition: inline; filename=\"C:\\d\\f\""));
    entity.stripFilenamePaths();
    EXPECT_EQ(got(*entity.getPart(0), &MimeMessage2::getName), "n");
    EXPECT_EQ(got(*entity.getPart(0), &MimeMessage2::getFilename), "f");
}

// Python's `email` at the other end

struct Sample {
    const char* charset;
    const char* encoding;
    // UTF-8 whatever the charset says; the writer under test converts it.
    std::string text;
};

// Both directions use these, so a new sample must be one that Python can write in its charset and
// encoding as well.
const Sample kSamples[] = {
    {"utf-8", "base64", "Grüße, 世界, and enough further words to make a subject that has to be folded"},
    {"iso-8859-1", "quoted-printable", "Déjà vu = encore"},
    {"windows-1251", "8bit", "Всем привет"},
    {"iso-8859-7", "quoted-printable", "Γεια σας"},
    {"shift_jis", "base64", "こんにちは世界"},
    {"iso-2022-jp", "7bit", "日本語の文章"},
    {"euc-kr", "base64", "안녕하세요"},
    {"gb18030", "base64", "茅台, 中文 ḿ € 😀"},
};

/// Prints the outline of a message, with the subject, the file name and the content of each leaf.
constexpr const char* kPythonReader = R"(
import email, email.policy, sys
def outline(part):
    assert not part.defects, part.defects
    if part.is_multipart():
        return b'[' + b'|'.join(map(outline, part.iter_parts())) + b']'
    content = part.get_content()
    label = '%s/%s/' % (part['subject'] or '', part.get_filename(''))
    return label.encode() + (content.encode() if isinstance(content, str) else content)
sys.stdout.buffer.write(outline(email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)))
)";

TEST(MimeWithPython, PythonReadsWhatWeRender) {
    auto texts = std::make_unique<MimeMessage2>();
    texts->newMultipartAlternative();
    std::string expected;
    for (const Sample& sample : kSamples) {
        auto part = parsedMime(leafText("text/plain; charset="s + sample.charset, sample.encoding, ""));
        part->setHeaderField("Subject", sample.text.c_str());
        // The body is added after parsing, since the buffer holds UTF-8 and the charset of the
        // label is applied only on rendering.
        part->bodyBuffer().append(sample.text);
        texts->addPart(std::move(part));
        // The two brackets open the mixed message and the alternative one inside it. Each leaf
        // then reads subject, empty file name, content.
        expected.append(expected.empty() ? "[[" : "|").append(sample.text + "//" + sample.text);
    }
    MimeMessage2 message;
    message.newMultipartMixed();
    message.addPart(std::move(texts));
    for (const char* encoding : {"base64", "quoted-printable"}) {
        auto attachment = parsedMime(leafText("image/png", encoding, ""));
        attachment->setFilename("été.png");
        attachment->bodyBuffer().append(everyByte());
        message.addPart(std::move(attachment));
    }
    expected += "]|/été.png/" + everyByte() + "|/été.png/" + everyByte() + ']';
    EXPECT_EQ(outputOf(python(kPythonReader), renderedMime(message)), expected);
}

TEST(MimeWithPython, WeReadWhatPythonWritesAndKeepItThroughXml) {
    // Takes the line end, then charset, encoding and text in threes. Adding the attachment turns
    // the alternative message into the first part of a mixed one, which is why two parts are
    // expected below.
    constexpr const char* kWriter = R"(
import email.policy, os, sys
from email.message import EmailMessage
line_end, *samples = (os.fsencode(argument).decode() for argument in sys.argv[1:])
policy = email.policy.default.clone(linesep=line_end)
texts = EmailMessage(policy)
for charset, encoding, text in zip(*[iter(samples)] * 3):
    texts.add_alternative(text, charset=charset, cte=encoding, headers=['Subject: ' + text])
texts['From'] = '"Müller, Jörg" <j@example.org>'
texts.add_attachment(bytes(range(256)), 'image', 'png', filename='a b.png')
sys.stdout.buffer.write(texts.as_bytes())
)";
    for (const char* lineEnd : {"\r\n", "\n"}) {
        std::vector<std::string> arguments{lineEnd};
        for (const Sample& sample : kSamples)
            arguments.insert(arguments.end(), {sample.charset, sample.encoding, sample.text});
        const auto parsed = parsedMime(outputOf(python(kWriter, arguments)));
        // The same checks run on the message after a trip through XML, so anything lost there
        // shows up.
        const auto viaXml = mimeFromXml(xmlDocumentOf(*parsed));
        for (const MimeMessage2* message : {parsed.get(), viaXml.get()}) {
            ASSERT_EQ(message->getNumParts(), 2);
            EXPECT_EQ(fieldOf(*message, "from"), "\"Müller, Jörg\" <j@example.org>");
            EXPECT_EQ(outlineOf(*message->getPart(1)), everyByte());
            EXPECT_EQ(got(*message->getPart(1), &MimeMessage2::getFilename), "a b.png");
            ASSERT_EQ(message->getPart(0)->getNumParts(), std::ssize(kSamples));
            for (int index = 0; const Sample& sample : kSamples) {
                const MimeMessage2& part = *message->getPart(0)->getPart(index++);
                EXPECT_EQ(fieldOf(part, "subject"), sample.text);
                // Python ends a text with a line end of its own, and which one arrives depends on
                // the sample and the line end chosen.
                EXPECT_THAT(outlineOf(part), testing::AnyOf(sample.text + "\r\n", sample.text + '\n'));
            }
        }
    }
}

TEST(MimeWithPython, PythonReadsFormDataAsAnEntity) {
    HttpRequestData form;
    form.setParam("plain", "one");
    // The three files share one field name, and none may displace another. The upper-case
    // extension still has to give image/gif.
    for (const auto& [fileName, content] : {std::pair("a.txt", "two"s), {"b.GIF", everyByte()}, {"c", "\xE9"}}) {
        auto item = std::make_unique<HttpRequestItem>();
        item->name.setString("file");
        item->fileName.setString(fileName);
        item->value.append(content);
        form.addItem(std::move(item));
    }
    StringBuffer body;
    form.genMultipartMime("b", body);
    // The form gives only a body, so kMixed supplies the header Python needs. The lone E9 is sent
    // raw with no type or charset, and Python reads it as the replacement character.
    EXPECT_EQ(outputOf(python(kPythonReader), kMixed + body.getString()),
              "[//one|/a.txt/two|/b.GIF/" + everyByte() + "|/c/\uFFFD]");
    EXPECT_THAT(body.getString(), HasSubstr("name=\"plain\"\r\n\r\none"));
    EXPECT_THAT(body.getString(), HasSubstr("image/gif\r\ncontent-transfer-encoding: base64\r\n"));
    EXPECT_THAT(body.getString(), HasSubstr("\"c\"\r\ncontent-transfer-encoding: 8bit\r\n\r\n\xE9\r\n--b--\r\n"));
}

} // namespace
} // namespace Zandrel::test
