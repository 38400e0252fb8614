// MIME text that bends the rules as real mail does, read as Python's email package reads it.

#include "base/Ascii.h"
#include "net/mime/MimeHeader.h"
#include "support/MimeTrees.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <random>

namespace Zandrel::test {
namespace {

using namespace std::string_literals;

/// Describes a message as "type[part|part]", "message/rfc822{inner}", or, for a leaf, "type;filename;name;charset;"
/// and the hexadecimal bytes of its body in UTF-8 (those of other leaves as they are).
constexpr const char* kPythonDescriber = R"(
import email, email.policy, email.utils, sys
def param(part, name, header='content-type'):
    value = part.get_param(name, header=header)
    return '' if value is None else email.utils.collapse_rfc2231_value(value)
def describe(part):
    kind = part.get_content_type()
    if kind == 'message/rfc822':
        return kind + '{' + describe(part.get_payload(0)) + '}'
    if part.is_multipart():
        return kind + '[' + '|'.join(map(describe, part.get_payload())) + ']'
    body = part.get_payload(decode=True) or b''
    charset = part.get_content_charset() or ''
    if kind.startswith('text/') and charset:
        body = body.decode(charset).encode()
    return ';'.join([kind, param(part, 'filename', 'content-disposition'), param(part, 'name'), charset, body.hex()])
sys.stdout.write(describe(email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.compat32)))
)";

std::string pythonDescription(const std::string& text) {
    return outputOf(python(kPythonDescriber), text);
}

/// Our reading in the same words. An entity without a type is plain text, as MIME has it.
std::string describe(const MimeMessage2& entity) {
    std::string type = entity.getContentType();
    if (type.empty())
        type = "text/plain";
    const std::string body(entity.bodyBuffer().text());
    if (type == "message/rfc822")
        return type + '{' + describe(*parsedMime(body)) + '}';
    if (entity.getNumParts() > 0) {
        std::string parts;
        for (int index = 0; index < entity.getNumParts(); ++index)
            parts.append(index == 0 ? "" : "|").append(describe(*entity.getPart(index)));
        return type + '[' + parts + ']';
    }
    return type + ';' + got(entity, &MimeMessage2::getFilename) + ';' + got(entity, &MimeMessage2::getName) + ';' +
           ascii::lowerCased(entity.getCharsetName()) + ';' + ascii::toHex(body, ascii::kLowerHexDigits);
}

struct OddText {
    const char* what;
    std::string text;
};

const std::string kMixed = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
const std::string kDigest = "Content-Type: multipart/digest; boundary=b\r\n\r\n";

const OddText kOddTexts[] = {
    {"extended file name", "Content-Type: application/pdf\r\n"
                           "Content-Disposition: attachment; filename*=utf-8''caf%C3%A9.pdf\r\n\r\nx"},
    {"continued file name", "Content-Type: application/pdf\r\n"
                            "Content-Disposition: attachment;\r\n filename*0*=utf-8''caf%C3%A9;\r\n filename*1=\".pdf\""
                            "\r\n\r\nx"},
    {"quoted encoded pieces", "Content-Type: application/pdf\r\nContent-Disposition: attachment; "
                              "filename*1=\"%41.pdf\"; filename*0*=\"utf-8''caf%C3%A9\"\r\n\r\nx"},
    {"file name in ISO-8859-1",
     "Content-Type: application/pdf\r\n"
     "Content-Disposition: attachment; filename*=iso-8859-1''caf%E9%20%28v2%29.pdf\r\n\r\nx"},
    {"plain form first",
     "Content-Type: application/pdf\r\n"
     "Content-Disposition: attachment; filename=\"plain.txt\"; filename*=utf-8''caf%C3%A9\r\n\r\nx"},
    {"extended name", "Content-Type: application/pdf; name*=utf-8''%E2%82%AC.pdf\r\n\r\nx"},
    {"extended charset", "Content-Type: text/plain; charset*=us-ascii'en'windows-1251\r\n\r\n\xCF\xF0\xE8\xE2\xE5\xF2"},
    {"extended boundary", "Content-Type: multipart/mixed; boundary*=us-ascii''b%2Dx\r\n\r\n"
                          "--b-x\r\nContent-Type: text/plain\r\n\r\none\r\n--b-x\r\nA: 1\r\n\r\ntwo\r\n--b-x--\r\n"},
    {"continued boundary", "Content-Type: multipart/mixed; boundary*0=\"b-\"; boundary*1=x\r\n\r\n"
                           "--b-x\r\nA: 1\r\n\r\none\r\n--b-x\r\nA: 1\r\n\r\ntwo\r\n--b-x--\r\n"},
    {"parts without header", kMixed + "--b\r\n\r\nhello\r\n--b\r\n\r\nworld\r\n--b\r\nA: 1\r\n\r\nthird\r\n--b--\r\n"},
    {"stray line in the header", "Subject: x\r\nhello world\r\nmore\r\n\r\nbody"},
    {"stray first line", "Dear John: hello\r\nSubject: x\r\n\r\nbody"},
    {"stray line in a part", kMixed + "--b\r\nContent-Type: text/plain\r\nnot a field\r\n\r\ntext\r\n--b\r\n"
                                      "not a field either\r\n--b--\r\n"},
    {"padded boundaries", kMixed + "--b \t\r\nA: 1\r\n\r\none\r\n--b\t\r\n\r\ntwo\r\n--b--  \r\nafter"},
    {"leading blank lines", "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=notes.txt\r\n"
                            "Content-Transfer-Encoding: 7bit\r\n\r\n\r\n\r\nnotes\r\n"},
    {"leading blank lines, quoted-printable",
     kMixed + "--b\r\nContent-Type: text/x-patch; charset=utf-8\r\nContent-Disposition: attachment; filename=fix.patch"
              "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n\r\n\r\n-a=3D1\r\n+a=3D=C3=A9\r\n--b--\r\n"},
    {"empty parts", kMixed + "--b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n\r\n--b\r\nA: 1\r\n\r\nx\r\n--b--\r\n"},
    {"two boundary lines in a row", kMixed + "--b\r\n--b\r\nA: 1\r\n\r\nx\r\n--b--\r\n"},
    {"no fields", "\r\n\r\nNote: one\r\n\r\ntwo"},
    {"no fields, an empty line first", "\r\n\r\n\r\nbody"},
    {"no fields and no empty line", "hello world\r\nmore\r\n"},
    {"digest", kDigest + "--b\r\nSubject: s\r\n\r\ninner\r\n--b\r\n\r\nFrom: a@b.example\r\n\r\nsecond\r\n"
                         "--b\r\nContent-Type: text/plain\r\n\r\nplain\r\n--b--\r\n"},
};

TEST(MimeOddText, IsReadAsPythonReadsItBeforeAndAfterRendering) {
    for (const auto& [what, text] : kOddTexts) {
        const std::string expected = pythonDescription(text);
        const auto parsed = parsedMime(text);
        EXPECT_EQ(describe(*parsed), expected) << what;
        const std::string rendered = renderedMime(*parsed);
        EXPECT_EQ(describe(*parsedMime(rendered)), expected) << what << '\n' << rendered;
        EXPECT_EQ(pythonDescription(rendered), expected) << what << '\n' << rendered;
    }
}

/// The number of header fields and the body of a message, as Python's email package reads it under each of two
/// policies, one reading a line. Given "crlf", the LF line ends of the body are written CR LF.
constexpr const char* kPythonFieldsAndBody = R"(
import email, email.policy, sys
text = sys.stdin.buffer.read()
for policy in (email.policy.compat32, email.policy.default):
    message = email.message_from_bytes(text, policy=policy)
    body = message.get_payload()
    if sys.argv[1:] == ['crlf']:
        body = body.replace('\r\n', '\n').replace('\n', '\r\n')
    print(len(message.keys()), body.encode('ascii').hex())
)";

std::string fieldsAndBody(const MimeMessage2& entity) {
    const std::string line = std::to_string(entity.getNumHeaderFields()) + ' ' +
                             ascii::toHex(entity.bodyBuffer().text(), ascii::kLowerHexDigits) + '\n';
    return line + line;
}

TEST(MimeOddText, BeginsTheBodyAfterALineEndAtTheStart) {
    // Text with LF line ends has them in its body as CR LF, unless it begins with CR LF, as the one with a LF inside
    // its body does. A CR that begins CR CR LF is a line end of its own, so that body begins with CR LF.
    const char* const cases[] = {
        "\r\nbody line\r\n",     "\nbody\n",
        "\r\nNote: one",         "\r\nNote: one\r\n\r\ntwo",
        "\r\nfirst\nsecond\r\n", "\nSubject: x\n\nmore\n",
        "\r\n\r\nbody\r\n",      "\n\nbody\n",
        "\r\n\r\n\r\nbody",      "\r\r\nBody",
        "\r\r\nNote: one\r\n",   "\r\r\n\r\nbody\r\n",
    };
    for (const std::string text : cases) {
        const bool hasCrLf = text.find('\r') != std::string::npos;
        const std::string expected = outputOf(python(kPythonFieldsAndBody, {hasCrLf ? "" : "crlf"}), text);
        const auto parsed = parsedMime(text);
        EXPECT_EQ(fieldsAndBody(*parsed), expected) << text;
        const std::string rendered = renderedMime(*parsed);
        EXPECT_EQ(outputOf(python(kPythonFieldsAndBody), rendered), expected) << text << '\n' << rendered;
        EXPECT_EQ(fieldsAndBody(*parsedMime(rendered)), expected) << text << '\n' << rendered;
    }
}

/// Reads a JSON list of messages, each in hexadecimal, and writes a line for each: the fields as "name=value;" under
/// the compat32 policy, with the line ends of folded values left out; the names under the default policy; and the
/// body under each policy, its line ends written CR LF.
constexpr const char* kPythonHeadersAndBodies = R"(
import email, email.policy, json, re, sys
def crlf(text):
    return re.sub(r'\r\n|\r|\n', '\r\n', text)
def unfolded(value):
    return re.sub(r'\r\n|\r|\n', '', value)
for text in json.load(sys.stdin):
    old = email.message_from_bytes(bytes.fromhex(text), policy=email.policy.compat32)
    new = email.message_from_bytes(bytes.fromhex(text), policy=email.policy.default)
    fields = ''.join(name + '=' + unfolded(value) + ';' for name, value in old.items())
    bodies = [crlf(message.get_payload()).encode().hex() for message in (old, new)]
    print(fields, ';'.join(new.keys()), *bodies, sep='#')
)";

/// The same words for our reading, whose bodies have CR LF line ends of their own.
std::string headerAndBody(const MimeMessage2& entity) {
    std::string fields;
    std::string names;
    for (int index = 0; index < entity.getNumHeaderFields(); ++index) {
        StringBuffer name;
        StringBuffer value;
        entity.getHeaderNameAt(index, name);
        entity.getHeaderValueAt(index, value);
        fields.append(name.view()).append("=").append(value.view()).append(";");
        names.append(index == 0 ? "" : ";").append(name.view());
    }
    const std::string body = ascii::toHex(entity.bodyBuffer().text(), ascii::kLowerHexDigits);
    return fields + '#' + names + '#' + body + '#' + body + '\n';
}

/// Each message is read as Python reads it; so is what we write of it, by Python and by us.
void expectReadAsPythonReadsThem(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts)
        list.append(list.empty() ? "[\"" : ",\"").append(ascii::toHex(text, ascii::kLowerHexDigits)).append("\"");
    const std::string expected = outputOf(python(kPythonHeadersAndBodies), list + "]");

    std::string ours;
    std::string rendered;
    std::string reread;
    std::vector<std::string> renderings;
    for (const std::string& text : texts) {
        const auto parsed = parsedMime(text);
        ours += headerAndBody(*parsed);
        renderings.push_back(renderedMime(*parsed));
        reread += headerAndBody(*parsedMime(renderings.back()));
    }
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(reread, expected);
    list.clear();
    for (const std::string& text : renderings)
        list.append(list.empty() ? "[\"" : ",\"").append(ascii::toHex(text, ascii::kLowerHexDigits)).append("\"");
    EXPECT_EQ(outputOf(python(kPythonHeadersAndBodies), list + "]"), expected);
}

TEST(MimeOddText, TakesACrBeforeCrLfAtTheStartForALineEndOfItsOwn) {
    // Pieces of header and body, and every kind of line end, behind the CR CR that begins each message.
    const char* const pieces[] = {"\r",     "\n",     "\r\n", "\r\r\n", "\r\r", "A: b", "Subject: x", "hello",
                                  " world", "\tcont", "--b",  "From x", "x:y",  ". ",   "To: c@d"};
    constexpr int kMessages = 400;
    constexpr std::size_t kMostPieces = 14;
    std::mt19937 random(6);
    std::vector<std::string> texts;
    for (int message = 0; message < kMessages; ++message) {
        std::string& text = texts.emplace_back("\r\r");
        for (std::size_t count = random() % (kMostPieces + 1); count > 0; --count)
            text += pieces[random() % std::size(pieces)];
    }
    expectReadAsPythonReadsThem(texts);
}

TEST(MimeOddText, ReadsAHeaderWhoseLinesEndInACrAlone) {
    expectReadAsPythonReadsThem({
        "From: a b\rX-A: c\r",
        "A: 1\rB: 2",
        "A: 1\r b\rB: 2\r",
        "A: 1\rB: 2\nC: 3\r",
        "A: 1\rB: 2\r\r\nC: 3",
        "A: 1\rnot a field\rmore\r",
        "From x\r\tcontinued\rA: b\r",
        " S: a\r\n b\r\nT: 1",
    });
}

TEST(MimeOddText, KeepsAMultipartWithoutItsBoundaryAsOnePart) {
    constexpr const char* kPayload = R"(
import email, email.policy, sys
sys.stdout.buffer.write(email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.compat32).get_payload(
    decode=True))
)";
    for (const char* body : {"Content-Type: text/plain\r\n\r\nhello\r\n--c\r\nbye\r\n", "A: 1\r\n\r\nb\r\nb--\r\n--b--",
                             "one\r\n--b--\t\r\nafter\r\n"}) {
        const auto parsed = parsedMime(kMixed + body);
        const std::string expected = outputOf(python(kPayload), kMixed + body);
        ASSERT_EQ(parsed->getNumParts(), 1) << body;
        EXPECT_EQ(outlineOf(*parsed), '[' + expected + ']') << body;
        EXPECT_EQ(outlineOf(*parsedMime(renderedMime(*parsed))), '[' + expected + ']') << body;
    }
}

/// The value of a parameter of a header field, as Python's email package reads it, with its handling of errors if one
/// is given.
constexpr const char* kPythonParameter = R"(
import email, email.policy, email.utils, sys
name, attribute, text, *errors = sys.argv[1:]
message = email.message_from_string(name + ': ' + text + '\n\n', policy=email.policy.compat32)
sys.stdout.write(email.utils.collapse_rfc2231_value(message.get_param(attribute, header=name), *errors))
)";

TEST(MimeOddText, GivesExtendedParametersOfAnyField) {
    const std::array<std::string, 3> cases[] = {
        {"Content-Type", "charset", "text/html; charset*=''utf-8"},
        {"Content-Type", "charset", "text/html; charset*0=ut; charset*1=f-8"},
        {"Content-Type", "charset", "text/html; charset=\"koi8-r\"; charset*=''utf-8"},
        {"Content-Disposition", "filename", "inline; filename*=UTF-8'de'%C3%BCber%20alles.txt"},
    };
    for (const auto& [name, attribute, text] : cases) {
        MimeHeader header;
        header.loadMimeHeaderText(name + ": " + text + "\r\n\r\n");
        StringBuffer value;
        EXPECT_TRUE(header.getFieldAttribute(name.c_str(), attribute.c_str(), value)) << text;
        EXPECT_EQ(value.getString(), outputOf(python(kPythonParameter, {name, attribute, text}))) << text;
    }
}

TEST(MimeOddText, ReadsAnExtendedFileNameAsItsCharsetReadsIt) {
    // Python refuses the pairs of ISO-2022-JP that only page 932 fills: NEC's row 13 and IBM's rows 89 to 92. Windows
    // writers put them there meaning what page 932 means, which Python reads from the Shift_JIS form of the name. A
    // pair that no character has is dropped, as Python drops it when told to ignore errors.
    const struct {
        const char* jis;
        std::string asPythonReadsIt;
        const char* errors;
    } names[] = {
        {"%1B%24B%2D%21%1B%28B-notes.txt", "cp932''%87%40-notes.txt", "strict"},
        {"%1B%24B%79%21%2D%22%1B%28B.txt", "cp932''%ED%40%87%41.txt", "strict"},
        {"a%1B%24B%29%21%1B%28B.txt", "iso-2022-jp''a%1B%24B%29%21%1B%28B.txt", "ignore"},
    };
    for (const auto& [jis, asPythonReadsIt, errors] : names) {
        const std::string expected = outputOf(python(
            kPythonParameter, {"Content-Disposition", "filename", "attachment; filename*=" + asPythonReadsIt, errors}));
        MimeHeader header;
        header.loadMimeHeaderText("Content-Disposition: attachment; filename*=iso-2022-jp''"s + jis + "\r\n\r\n");
        StringBuffer name;
        EXPECT_TRUE(header.getFieldAttribute("Content-Disposition", "filename", name)) << jis;
        EXPECT_EQ(name.getString(), expected) << jis;
    }
}

} // namespace
} // namespace Zandrel::test
