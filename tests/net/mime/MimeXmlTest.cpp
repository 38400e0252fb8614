/*
 * Turns MIME entities into XML and back and compares both ends with exact text. Entities come from
 * raw messages or setters, go through `checkedXml`, which has xmllint judge the document, and
 * return through `mimeFromXml` to be compared as fields, outlines or rendered messages. The later
 * tests feed handwritten XML straight to the reader, to pin down which elements it takes and how
 * deep they may nest.
 */
#include "support/MimeTrees.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

/// The document of an entity, which a strict parser has to accept.
std::string checkedXml(MimeMessage2& entity) {
    std::string xml = xmlDocumentOf(entity);
    // An EXPECT, so the document is returned even when xmllint complains and the caller's
    // comparisons still run.
    EXPECT_EQ(run({"xmllint", "--noout", "-"}, xml).errors, "");
    return xml;
}

TEST(MimeXml, LaysOutFieldsAddressesAndParts) {
    // The second part has no header and is missing from the XML below. `d@x` is no name=value
    // pair, so it stays in the text of content-type while the boundary becomes an attribute.
    const auto entity =
        parsedMime("From: \"Ann Lee\" <a@x>\r\nTo: b@x, C <c@x>\r\nCc: nobody\r\nMessage-ID: <1@x>\r\n"
                   "Content-Type: Multipart/Mixed; Boundary=\"b\"; d@x\r\n\r\n"
                   "--b\r\nA: 1\r\n\r\nbare\r\n--b\r\n\r\n\r\nno header\r\n--b\r\nA: 2\r\n\r\na<b\r\n--b--");
    const std::string xml = checkedXml(*entity);
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<mime_message>\n<header>\n"
                   "<from>\n<address>\n\t<addr>a@x</addr>\n\t<name>Ann Lee</name>\n</address>\n</from>\n"
                   "<to>\n<address>\n\t<addr>b@x</addr>\n\t<name/>\n</address>"
                   "<address>\n\t<addr>c@x</addr>\n\t<name>C</name>\n</address>\n</to>\n"
                   "<cc>\n<description>nobody</description>\n</cc>\n"
                   "<message-id>\n&lt;1@x&gt;\n</message-id>\n"
                   "<content-type boundary=\"b\">\nmultipart/mixed; d@x\n</content-type>\n</header>\n<body>\n"
                   "<subpart>\n<mime_message>\n<header>\n<a>1</a>\n</header>\n"
                   "<body>\nbare\n</body>\n</mime_message></subpart>\n"
                   "<subpart>\n<mime_message>\n<header>\n<a>2</a>\n</header>\n"
                   "<body>\n<![CDATA[a<b]]>\n</body>\n</mime_message></subpart>\n\n</body>\n</mime_message>\n");

    const auto read = mimeFromXml(xml);
    EXPECT_EQ(fieldOf(*read, "from"), "\"Ann Lee\" <a@x>");
    EXPECT_EQ(fieldOf(*read, "to"), "<b@x>,\"C\" <c@x>");
    // "nobody" holds no address, so it was written as a description, which the reader doesn't turn
    // back into a field.
    EXPECT_EQ(fieldOf(*read, "cc"), "");
    EXPECT_EQ(outlineOf(*parsedMime(renderedMime(*read))), "[bare|a<b]");
}

TEST(MimeXml, KeepsTheTextOfFields) {
    const std::pair<const char*, const char*> fields[] = {
        {"subject", "Hi; See You"},
        {"subject", "a; B=c;; <&amp;&nbsp;> \"open"},
        {"subject", "Всем; x=привет \x1B"},
        {"x-note", "a; b=\"<c>; '&amp;'\"; d=\"é\""},
        {"received", "from a; b=\"c\""},
        {"from", "\"A&amp;B; &nbsp;\" <a&b@x>"},
        {"reply-to", "\"Иван\" <иван@x>"},
        {"content-disposition", "inline; filename*=utf-8''%C3%A9; Odd<; a=1; a=\"2\"; filename=\"Ж; B.txt\""},
    };
    for (const auto& [name, value] : fields) {
        MimeMessage2 entity;
        // KOI8-R has no é, yet the values below that contain one must come back unchanged.
        entity.setCharsetByName("koi8-r");
        entity.setHeaderField(name, value);
        // No XML element can have this name: a leading digit gets an underscore before it, and `/`
        // and `&` each become one, which gives `_1_odd_name`.
        entity.setHeaderField("1/odd&name", "x");
        const auto read = mimeFromXml(checkedXml(entity));
        EXPECT_EQ(fieldOf(*read, name), value);
        EXPECT_EQ(fieldOf(*read, "_1_odd_name"), "x");
    }
}

TEST(MimeXml, SwitchesToBase64ForWhatXmlCannotCarry) {
    // `]]>` would end a CDATA section, and NUL, escape and a lone \xE9 can't stand in a UTF-8
    // document. Outer blanks and line ends are no reason to switch. The `s` suffix keeps the NUL
    // inside the string.
    const std::pair<std::string, const char*> cases[] = {
        {" padded ", "8bit"}, {"\r\n&amp; é\r\n", "8bit"}, {"a]]>b", "base64"},      {"a\0b"s, "base64"},
        {"\x1B", "base64"},   {"\xE9", "base64"},          {"a{[0000]}b", "base64"},
    };
    for (const auto& [body, encoding] : cases) {
        MimeMessage2 entity;
        entity.setTransferEncoding("8bit");
        entity.bodyBuffer().append(body);
        // Has to run before the encoding is checked, because writing the XML is what changes the
        // entity's own transfer encoding.
        EXPECT_EQ(outlineOf(*mimeFromXml(checkedXml(entity))), body);
        EXPECT_STREQ(entity.getEncoding(), encoding) << body;
    }
}

TEST(MimeXml, DeclaresAnEncodingThatTheDocumentIsIn) {
    // Charset, body, declared encoding and the text read back. The Cyrillic body is UTF-8 in spite
    // of its koi8-r label, so the document is declared as utf-8.
    const std::array<std::string, 4> cases[] = {
        {"koi8-r", "plain", "koi8-r", "plain"},          {"koi8-r", "да", "utf-8", "да"},  {"", "é", "utf-8", "é"},
        {"utf-16", "a{[0000]}b{[0000]}", "utf-8", "ab"}, {"utf-7", "a+b", "utf-8", "a+b"},
    };
    for (const auto& [charset, body, declared, read] : cases) {
        const auto entity = parsedMime("Content-Type: text/plain; charset=" + charset);
        entity->bodyBuffer().append(body);
        const std::string xml = checkedXml(*entity);
        EXPECT_THAT(xml, HasSubstr("encoding=\"" + declared + '"'));
        EXPECT_EQ(outlineOf(*mimeFromXml(xml)), read);
    }
}

TEST(MimeXml, ReadsTheOutermostEntitiesOfADocument) {
    // Written out raw, the blank line in `a` would end the header. Both line feeds become spaces
    // instead, hence `a: 1  b: 2` below.
    const auto element = [](const std::string& body) {
        return "<mime_message><header><a>1\n\nb: 2</a></header><body>" + body + "</body></mime_message>";
    };
    // The middle entity has no header and is passed over, and the inner one belongs to the first,
    // so two are found.
    const std::string xml = "<all><box>" + element("<x/><subpart/><subpart>" + element("inner") + "</subpart>") +
                            "</box><mime_message><body/></mime_message>" + element("last") + "</all>";
    LogNull log;
    ExtPtrArray<MimeMessage2> found;
    ASSERT_TRUE(MimeMessage2::loadXmlAll(xml.c_str(), nullptr, found, true, log));
    ASSERT_EQ(found.getSize(), 2);
    EXPECT_EQ(outlineOf(*found.elementAt(0)), "[inner]");
    EXPECT_EQ(found.elementAt(0)->bodyBuffer().text(), "This is a multi-part message in MIME format.");
    EXPECT_EQ(renderedMime(*found.elementAt(1)), "a: 1  b: 2\r\n\r\nlast");

    EXPECT_FALSE(MimeMessage2::loadXmlAll("no XML", nullptr, found, true, log));
    for (const char* text : {"no XML", "<other/>", "<mime_message><header/></mime_message>"})
        EXPECT_EQ(mimeFromXml(text), nullptr) << text;
}

TEST(MimeXml, TakesATreeOfAnyDepth) {
    std::string xml;
    // The elements are left open, which the reader accepts. One recursive call per level could
    // exhaust the stack at this depth.
    for (int level = 0; level < 20'000; ++level)
        xml += "<mime_message><header><a>1</a></header><body><subpart>";
    const auto deep = mimeFromXml(xml);
    EXPECT_GT(xmlDocumentOf(*deep).size(), xml.size());
    // Each level renders at least `a: 1` and two line ends, 8 bytes.
    EXPECT_GT(renderedMime(*deep).size(), 20'000U * 8);
}

} // namespace
} // namespace Zandrel::test
