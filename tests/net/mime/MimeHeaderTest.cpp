/*
 * Checks how raw header text becomes a list of decoded fields and how that list is written out
 * again. Loading finds the end of the header, unfolds lines, works out the code page and decodes
 * encoded words; rendering encodes and folds for a given charset. Many cases are tables run
 * through small helpers that load or render in one step. Some tests send rendered text back
 * through the loader or through Python's mail parser, so a change to folding or encoding must be
 * matched on the reading side. The last test covers the class that hides quoted strings while
 * parameters are parsed.
 */
#include "net/mime/MimeHeader.h"

#include "base/Logger.h"
#include "base/StringBuffer.h"
#include "charset/Charset.h"
#include "net/mime/ParamString.h"
#include "support/Process.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

// Each call starts from an empty header; null text leaves it empty.
MimeHeader loaded(const char* text) {
    MimeHeader header;
    header.loadMimeHeaderText(text);
    return header;
}

/// The fields as "name=value|".
std::string listed(const MimeHeader& header) {
    std::string list;
    for (const MimeField& field : header)
        list.append(field.name()).append("=").append(field.value()).append("|");
    return list;
}

Charset charsetNamed(const char* name) {
    Charset charset;
    charset.setByName(name);
    return charset;
}

std::string rendered(const MimeHeader& header, const char* charset, const char* excludedPrefix = nullptr) {
    StringBuffer out;
    header.render(out, excludedPrefix, charsetNamed(charset));
    return out.detachBuffer();
}

std::string renderedField(const char* name, const char* value, const char* charset) {
    MimeHeader header;
    header.addField(name, value);
    return rendered(header, charset);
}

void expectLoads(std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(listed(loaded(text)), expected) << viewOf(text);
}

TEST(MimeHeader, EndsAtTheEarliestEmptyLineWhateverTheLineEnds) {
    // The earliest empty line counts, even if its line ends are mixed. In the second case a search
    // for CR LF CR LF first would let C in as a field.
    expectLoads({
        {"A: 1\r\nB: 2\r\n\r\nC: 3", "A=1|B=2|"},
        {"A: 1\nB: 2\n\nC: 3\r\n\r\nD: 4", "A=1|B=2|"},
        {"A: 1\n\r\nC: 3\r\n\r\n", "A=1|"},
        {"A: 1\r\n\rC: 3\r\n\r\n", "A=1|"},
        {"A: 1\r\nB: 2\nC: 3", "A=1|B=2|C=3|"},
        {"\r\nC: 3\r\n\r\n", ""},
        {nullptr, ""},
    });
}

TEST(MimeHeader, UnfoldsWithoutJoiningWords) {
    // A fold before a blank keeps that blank, but a tab that starts the next line is dropped,
    // which is why "b;" and "c" join without one. Blanks between two encoded words vanish, so a, b
    // and c become "abc", while those between an encoded word and plain text stay.
    expectLoads({
        {"S: hello\r\n world", "S=hello world|"},
        {"S: a;\r\n\t b;\r\n\tc", "S=a; b;c|"},
        {"S: =?utf-8?Q?a?=\r\n =?utf-8?Q?b?= \r\n\t =?utf-8?B?Yw==?=", "S=abc|"},
        {"S: a\r\n =?utf-8?Q?b?=\r\n c", "S=a b c|"},
    });
    MimeField field;
    field.setNameValue("S", "hello\r\n world\r\n\t! =?utf-8?Q?a?=\r\n =?utf-8?Q?b?=");
    EXPECT_EQ(field.value(), "hello world! ab");
}

TEST(MimeHeader, TidiesAndDropsLines) {
    // A repeated Content-Type keeps the later one, at its later place. The mailbox line "From
    // sender" and a line without a colon are dropped. A first line that starts with a blank
    // continues nothing, so it goes together with its own continuation.
    expectLoads({
        {"Content-Type: a\r\nX: 1\r\ncontent-type: b\r\nY: 2", "X=1|content-type=b|Y=2|"},
        {"From sender 10:00\r\nFrom: x\r\nno colon", "From=x|"},
        {" S: a\r\n b\r\nT: 1", "T=1|"},
        {"X Foo<: \t v \r\nX-Empty:", "X-Foo-=v|X-Empty=|"},
    });
    std::string many;
    for (int line = 0; line < 1005; ++line)
        many += "A: 1\r\n";
    // Fields beyond the first 1000 are not kept.
    EXPECT_EQ(loaded(many.c_str()).getNumFields(), 1000);
}

TEST(MimeHeader, DetectsTheCodePageOfItsText) {
    // Plain ASCII gives 0, valid UTF-8 gives 65001, and other bytes fall back to 1252. An encoded
    // word with a known charset decides for the raw bytes too: B1 in T is read as iso-8859-2
    // because S names it. An unknown charset leaves the page at 0.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"S: plain", 0, "S=plain|"},
        {"S: caf\xC3\xA9", 65001, "S=café|"},
        {"S: caf\xE9 \x80", 1252, "S=café €|"},
        {"S: =?iso-8859-2?q?=B1?=\r\nT: \xB1", 28592, "S=ą|T=ą|"},
        {"S: =?koi8-r?B?wQ==?=", 20866, "S=а|"},
        {"S: =?nonsense?Q?a?=\r\nT: \xE9", 0, "S=a|T=é|"},
    };
    for (const auto& [text, codePage, fields] : cases) {
        EXPECT_EQ(loaded(text).getCodePage(), codePage) << text;
        EXPECT_EQ(listed(loaded(text)), fields);
    }
    EXPECT_EQ(rendered(loaded("S: caf\xE9"), ""), "S: =?windows-1252?Q?caf=E9?=");
}

TEST(MimeHeader, QuotesDisplayNamesWhoseEncodedWordsHoldCommas) {
    // The comma appears only after decoding, and without quotes the name would read as two
    // addresses. A subject holds no addresses, and the From value here has none, so neither gets
    // quotes.
    expectLoads({
        {"To: =?utf-8?Q?Doe=2C_J=C3=B6rg?= <j@x.org>, Ann <a@x.org>", "To=\"Doe, Jörg\" <j@x.org>,Ann <a@x.org>|"},
        {"From: =?utf-8?Q?Doe,_Jo?=", "From=Doe, Jo|"},
        {"Subject: =?utf-8?Q?a,_b?= <j@x.org>", "Subject=a, b <j@x.org>|"},
    });
}

TEST(MimeHeader, NoFieldCanSmuggleInAnother) {
    // The encoded word hides a line break that would start a new field once decoded. CR and LF
    // each become a blank, in names as well as in values, hence the two blanks.
    MimeHeader header = loaded("L: =?utf-8?Q?a=0D=0AEvil:_1?=\r\nM: a\rb");
    header.addField("N\r\nEvil", "\"a\"\r\nEvil: 1\n");
    EXPECT_EQ(rendered(header, "utf-8"), "L: a  Evil: 1\r\nM: a b\r\nN  Evil: \"a\"  Evil: 1");

    MimeField field;
    field.setValue("a\r\nb");
    EXPECT_EQ(field.value(), "a  b");

    // In UTF-32 this letter is a LF and three more bytes below 0x80.
    EXPECT_EQ(renderedField("S", "Ċ", "utf-32"), "S: =?utf-8?Q?=C4=8A?=");
}

TEST(MimeHeader, FindsFieldsByNameAndPosition) {
    const MimeHeader header = loaded("A: 1\r\na: 2\r\nB: \xC3\xA9");
    // These getters append, so the result is one string: the mark, "1" from the first of the two A
    // fields, the name "a", the ANSI byte E9 and the rendered field. The failing calls add
    // nothing.
    StringBuffer out(">");
    EXPECT_TRUE(header.getFieldValue("a", out));
    EXPECT_TRUE(header.getNameAt(1, out));
    EXPECT_TRUE(header.getValueAtAnsi(2, out));
    EXPECT_TRUE(header.emitField("b", out, Charset()));
    EXPECT_FALSE(header.getFieldValue("c", out) || header.hasField(nullptr) || header.getValueAt(3, out) ||
                 header.getNameAt(-1, out));
    EXPECT_EQ(out.view(), ">1a\xE9"
                          "B: é");
    // The size fits 6 + 6 + 7 bytes: é takes two, and a line end is counted after each field, the
    // last one too.
    EXPECT_EQ(header.getRenderedSize(), 19U);

    Logger log;
    header.logFields(log);
    log.getText(out);
    EXPECT_THAT(out.getString(), testing::ContainsRegex("MIME Header:.*A: 1.*END MIME Header:"));
}

TEST(MimeHeader, ReadsParametersOfAField) {
    const MimeHeader header = loaded("Content-Type: text/html; x=\"a;charset=no\"; CharSet = \"utf-8\"; flag");
    StringBuffer out("old");
    // The charset inside the quoted x is not taken for a parameter. Unlike the field getters
    // above, this one replaces the old content of the buffer, and it clears the buffer when it
    // finds nothing.
    EXPECT_TRUE(header.getFieldAttribute("content-type", "charset", out));
    EXPECT_EQ(out.view(), "utf-8");
    for (const char* absent : {"flag", "html", "name", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(header.getFieldAttribute("content-type", absent, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(MimeHeader, ReplacesMergesAndRemovesFields) {
    MimeHeader header = loaded("A: 1\r\nR: x\r\na: 2\r\nr: y\r\nE:\r\nR: z\r\nContent-Type: t");
    header.mergeDuplicateFields("r");
    // The argument is a field of this same header. Both A fields are removed and the first one's
    // value is added at the end, so it must outlive the removal.
    header.replaceFieldFrom(*header.getFieldAt(0));
    header.addField("B", " ");
    header.removeEmptyFields();
    EXPECT_EQ(listed(header), "R=x,y,z|Content-Type=t|A=1|");

    // The existing A is kept and N is added, but the message id and the disposition are not taken
    // over.
    header.mergeMissingFrom(loaded("a: 3\r\nN: 4\r\nMessage-ID: 5\r\nContent-Disposition: 6"));
    header.overlayFrom(loaded("r: 7"));
    // A blank value removes the field instead of storing it empty.
    header.replaceField("a", "  ");
    EXPECT_EQ(listed(header), "Content-Type=t|N=4|r=7|");

    header.removeAllButContentFields();
    EXPECT_EQ(listed(header), "Content-Type=t|");
}

TEST(MimeHeader, FoldsPlainValuesSoThatTheyLoadBack) {
    // A fold keeps the blank that followed the separator and adds a tab, which loading drops
    // again. Where no blank stood, as before "c", the tab stands alone. The semicolon inside the
    // quotes is no place to fold.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Content-Type", "multipart/alternative; boundary=abc", "multipart/alternative;\r\n\t boundary=abc"},
        {"X", "a; b; \"a long quoted; string\";c", "a; b; \"a long quoted; string\";\r\n\tc"},
        {"User-Agent", "Agent/1.0 (compatible; other)", "Agent/1.0 (compatible; other)"},
        {"To", "first.person@example.org, second.person@example.org, c@example.org",
         "first.person@example.org,\r\n\t second.person@example.org,\r\n\t c@example.org"},
    };
    for (const auto& [name, value, folded] : cases) {
        const std::string text = renderedField(name, value, "utf-8");
        EXPECT_EQ(text, std::string(name) + ": " + folded);
        EXPECT_EQ(loaded(text.c_str()).valueOf(name), value);

        StringBuffer unfolded;
        loaded(text.c_str()).renderUnfolded(unfolded, nullptr, Charset());
        EXPECT_EQ(unfolded.view(), std::string(name) + ": " + value);
    }
    EXPECT_EQ(rendered(loaded("X-A: 1\r\nB: 2\r\nx-c: 3"), "", "x-"), "B: 2");
    EXPECT_EQ(rendered(MimeHeader(), ""), "");
}

TEST(MimeHeader, EncodesNamesAndParametersButNotAddresses) {
    // A charset that cannot hold the letter gives way to UTF-8, as with ą in iso-8859-1, and so
    // does utf-16. Under us-ascii, and in Received, the text goes out unencoded. In address fields
    // the display name alone is encoded, so the addresses stay readable. A field whose parameters
    // need encoding is rewritten with quotes, which is how size gets them.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"Subject", "café <a@b>", "iso-8859-1", "=?iso-8859-1?Q?caf=E9_<a@b>?="},
        {"Subject", "ą", "iso-8859-1", "=?utf-8?Q?=C4=85?="},
        {"Subject", "é", "utf-16", "=?utf-8?B?w6k=?="},
        {"Subject", "é", "us-ascii", "é"},
        {"Subject", "é; b", "iso-8859-1", "=?iso-8859-1?Q?=E9?=; b"},
        {"Received", "é", "utf-8", "é"},
        {"From", "\"Jörg\" <j@x.org>", "utf-8", "=?utf-8?Q?J=C3=B6rg?= <j@x.org>"},
        {"From", "\"山\" <j@x.org>", "shift_jis", "=?shift_jis?B?jlI=?= <j@x.org>"},
        {"To", "山 <j@x.org>, k@x.org", "iso-2022-jp", "=?iso-2022-jp?B?GyRCOzMbKEI=?= <j@x.org>, k@x.org"},
        {"To", "a@x.org,é <e@x.org>, B <b@x.org>", "utf-8", "a@x.org,=?utf-8?Q?=C3=A9?= <e@x.org>, B <b@x.org>"},
        {"To", "ééééé <e@x.org>", "utf-8", "=?utf-8?Q?=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9?=\r\n\t <e@x.org>"},
        {"X", "ab; n=é; flag; m= \"1;2\"", "utf-8", "ab; n=\"=?utf-8?Q?=C3=A9?=\"; flag; m=\"1;2\""},
        {"Content-Disposition", "form-data-long; filename=\"éééééé\"; size=12345678", "utf-8",
         "form-data-long;\r\n\t filename=\"=?utf-8?Q?=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9?=\";\r\n\t "
         "size=\"12345678\""},
    };
    for (const auto& [name, value, charset, expected] : cases)
        EXPECT_EQ(renderedField(name, value, charset), std::string(name) + ": " + expected);
}

TEST(MimeHeader, PythonReadsWhatWeRender) {
    // Long enough to need several encoded words. A letter of more than one byte that was cut
    // between two of them would not decode.
    const char* subject = "日本語のとても長い件名は、いくつかの単語に分けて折り返されます";
    MimeHeader header;
    header.addField("Subject", subject);
    header.addField("To", "\"山田 太郎\" <t@x.jp>, b@x.jp");
    header.addField("Content-Disposition", "attachment; filename=\"表.txt\"");
    const test::Command reader = test::python(R"(
import email, email.policy, sys
m = email.message_from_binary_file(sys.stdin.buffer, policy=email.policy.default)
parts = [m['subject'], m.get_filename()] + [a.display_name + '/' + a.addr_spec for a in m['to'].addresses]
sys.stdout.buffer.write('|'.join(parts).encode()))");
    for (const char* charset : {"utf-8", "shift_jis", "euc-jp"}) {
        const std::string text = rendered(header, charset);
        // Rendering ends without a line break, so the empty line that closes the header is added
        // here. The second address has no display name, hence the bare slash.
        EXPECT_EQ(test::outputOf(reader, text + "\r\n\r\n"), std::string(subject) + "|表.txt|山田 太郎/t@x.jp|/b@x.jp")
            << text;
        EXPECT_EQ(loaded(text.c_str()).valueOf("subject"), subject);
    }
}

TEST(ParamString, HidesAndRestoresQuotedStrings) {
    // The text in b already looks like a mark, but it is quoted and so becomes string 1. The bare
    // mark 7 names no stored string and must survive restoring untouched.
    const char* text = "a=\"x;y\"; b=\"<[[0]]>\"; c=<[[7]]>";
    ParamString params;
    params.setString(text);
    EXPECT_STREQ(params.getString(), "a=<[[0]]>; b=<[[1]]>; c=<[[7]]>");
    EXPECT_STREQ(params.getParam(0), "x;y");
    EXPECT_EQ(params.getParam(2), nullptr);

    StringBuffer restored(params.getString());
    params.restoreParams(restored, true);
    EXPECT_EQ(restored.view(), text);

    // A line end closes the first quoted string, so "line" is stored as string 0. The last quote
    // never closes: it leaves an open mark, and its text is dropped. The count of one shows that
    // the earlier strings are forgotten.
    params.setString("\"line\nend \"open");
    EXPECT_STREQ(params.getString(), "<[[0]]>end <[[");
    EXPECT_EQ(params.getNumParams(), 1);
}

} // namespace
} // namespace Zandrel
