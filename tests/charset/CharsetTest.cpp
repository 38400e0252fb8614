/*
 * Checks how charset names and code page numbers are turned into each other, and how a Charset and
 * the system's ANSI and OEM pages use them. Names are read under two sets of rules: those of
 * messages and XML, and those of the web, where the same label can mean another page. Python's
 * webencodings and the iconv program serve as independent references.
 */
#include "charset/Charset.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "charset/EncodingConvert.h"
#include "charset/SystemCodePages.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

namespace Zandrel {
namespace {

// Case, surrounding white space and the choice between underscore and hyphen do not matter. A
// fragment such as "utf-" or a list of names gives 0, which stands for no page, as do empty and
// null names.
TEST(CharsetNaming, ReadsAliasesInAnySpelling) {
    const std::pair<const char*, int> cases[] = {
        {" \tUTF_8\r\n", 65001},
        {"ISO_8859-1", 28591},
        {"csISOLatin2", 28592},
        {"ebcdic-cp-wt", 37},
        {"iso-8859-8 visual", 28598},
        {"ISO_646.irv:1991", 20127},
        {"euc-jp", 51932},
        {"iso-2022-jp", 50220},
        {"x-user-defined", 50000},
        {"us", 0},
        {"utf-", 0},
        {"ibm437,cp437", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& [name, codePage] : cases) {
        EXPECT_EQ(CharsetNaming::charsetNameToCodePage(name), codePage) << viewOf(name);
        EXPECT_EQ(CharsetNaming::isKnownCharsetName(name), codePage != 0) << viewOf(name);
    }
}

TEST(CharsetNaming, ReadsTheLabelsOfTheWebAndOfWindows) {
    // Each label with the name under which iconv reads the same page, and a text that the page holds.
    const std::tuple<const char*, const char*, std::string_view> cases[] = {
        {"cp1252", "CP1252", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"l1", "CP1252", "\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"x-cp1252", "CP1252", "\xC5\x93"},
        {"utf8", "UTF-8", "\xF0\x9F\x98\x80"},
        {"cp932", "CP932", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"windows-31j", "CP932", "\xE2\x91\xA0"},
        {"ms932", "CP932", "\xE3\x81\x82"},
        {"x-sjis", "SHIFT_JIS", "\xE3\x81\x82"},
        {"cp949", "CP949", "\xED\x95\x9C\xEA\xB8\x80"},
        {"windows-949", "CP949", "\xEA\xB0\x82"},
        {"cp936", "CP936", "\xE4\xB8\xAD"},
        {"x-gbk", "GBK", "\xE4\xB8\xAD"},
        {"windows-1251", "CP1251", "\xD0\x96"},
        {"cp1254", "CP1254", "\xC4\x9F"},
        {"iso88592", "ISO-8859-2",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"l9", "ISO-8859-15", "\xE2\x82\xAC"},
        {"mac", "MACINTOSH", "\xC3\xA9"},
        {"cp874", "CP874", "\xE0\xB8\x81"},
        {"csunicode", "UTF-16LE", "\xC3\xA9"},
        {"windows-437", "CP437", "\xE2\x95\x94"},
    };
    for (const auto& [label, peerName, text] : cases) {
        SCOPED_TRACE(label);
        // iconv writes the bytes and also reads them back for the expected text, so both sides
        // start from the same bytes and differ only if the label leads to another page.
        const std::string bytes = test::outputOf({"iconv", "-f", "UTF-8", "-t", peerName}, text);
        DataBuffer utf8;
        EXPECT_TRUE(EncodingConvert().convertFromName(label, codepage::kUtf8, asBytes(bytes), utf8));
        EXPECT_EQ(utf8.text(), test::outputOf({"iconv", "-f", peerName, "-t", "UTF-8"}, bytes));
    }
}

// Zeros before the number are skipped, so cp00858 is 858. A prefix without digits, a number that
// is no known page and letters after the number all give 0.
TEST(CharsetNaming, KeepsTheMeaningOfTheLabelsThatItKnew) {
    const std::pair<const char*, int> cases[] = {
        {"iso-8859-1", 28591}, {"ascii", 20127}, {"iso-8859-9", 28599}, {"logical", 28598}, {"csksc56011987", 949},
        {"cp00858", 858},      {"cp850", 850},   {"asmo-708", 708},     {"cp", 0},          {"cp12", 0},
        {"cp1252x", 0},        {"windows-", 0},
    };
    for (const auto& [name, codePage] : cases)
        EXPECT_EQ(CharsetNaming::charsetNameToCodePage(name), codePage) << name;
}

TEST(CharsetNaming, ReadsThePageLabelsOfTheWeb) {
    // Each label of the web names the page that the name of its encoding names, and no other label names anything. An
    // encoding's name means what it means in a message, but for the decoders that browsers use: GB18030's for GBK,
    // and that of page 949 for EUC-KR, which reads its extended codes; three ISO pages have no name in a message.
    const char* labels = R"(
import webencodings
for label, name in sorted(webencodings.LABELS.items()):
    print(label, name))";
    // These names get another page from the web's rules than from charsetNameToCodePage, or have
    // no page there. The other encodings are looked up by that function.
    const std::map<std::string, int> decoders = {
        {"gbk", codepage::kGb18030}, {"euc-kr", 949},        {"iso-8859-10", 28600},
        {"iso-8859-14", 28604},      {"iso-8859-16", 28606},
    };
    const auto pageOfName = [&](const std::string& name) {
        return decoders.contains(name) ? decoders.at(name) : CharsetNaming::charsetNameToCodePage(name.c_str());
    };
    std::istringstream lines(test::outputOf(test::python(labels)));
    std::map<int, std::string> namesOfPages;
    int count = 0;
    for (std::string label, name; lines >> label >> name; ++count) {
        std::string shouted = label;
        std::ranges::transform(shouted, shouted.begin(), [](char c) { return ascii::toUpper(c); });
        // The label is tried as listed, in capitals, and with a tab before it and a form feed and
        // a blank after it.
        for (const std::string& spelling : {label, shouted, "\t" + label + "\f "})
            EXPECT_EQ(CharsetNaming::htmlCharsetToCodePage(spelling.c_str()), pageOfName(name)) << spelling;
        EXPECT_NE(pageOfName(name), codepage::kNone) << name;
        // Two encodings must not share a page. emplace keeps the first name stored for a page, so
        // a second one shows up as a mismatch. GBK is left out because it shares its page with
        // GB18030.
        if (name != "gbk") {
            EXPECT_EQ(namesOfPages.emplace(pageOfName(name), name).first->second, name) << label;
        }
    }
    // Without the count, a list that came back empty or cut short would pass unnoticed.
    EXPECT_EQ(count, 214);
    // The web reads us-ascii and the Latin-1 labels as 1252, and gb2312 as 54936. Names that are
    // not web labels, such as utf-7 and ibm037, give 0 here.
    const std::pair<const char*, int> cases[] = {
        {"us-ascii", 1252}, {"iso-8859-1", 1252}, {"latin1", 1252}, {"iso-8859-9", 1254},   {"gb2312", 54936},
        {"utf-7", 0},       {"utf-32", 0},        {"ibm037", 0},    {"iso-8859-1:1987", 0}, {"", 0},
    };
    for (const auto& [label, codePage] : cases)
        EXPECT_EQ(CharsetNaming::htmlCharsetToCodePage(label), codePage) << label;
    EXPECT_EQ(CharsetNaming::htmlCharsetToCodePage(nullptr), 0);
    // Elsewhere, as in a message or an XML declaration, a name keeps its own meaning.
    EXPECT_EQ(CharsetNaming::charsetNameToCodePage("gb2312"), codepage::kGbk);
    EXPECT_EQ(CharsetNaming::charsetNameToCodePage("iso-8859-1"), codepage::kLatin1);
    EXPECT_EQ(CharsetNaming::charsetNameToCodePage("us-ascii"), codepage::kUsAscii);
}

TEST(CharsetNaming, ReadsBackEveryNameThatItWrites) {
    int named = 0;
    StringBuffer name;
    for (int codePage = 0; codePage < 66000; ++codePage) {
        if (!CharsetNaming::codePageToCharsetName(codePage, name))
            continue;
        ++named;
        // Pages 20932 and 50222 write names that read back as 51932 and 50220, so for these two
        // the number does not survive the round trip.
        const int owner = codePage == 20932 ? 51932 : codePage == 50222 ? 50220 : codePage;
        EXPECT_EQ(CharsetNaming::charsetNameToCodePage(name.getString()), owner) << name.view();
    }
    // Pages without a name are skipped in the loop, so this total is what notices a name that has
    // gone missing.
    EXPECT_EQ(named, 140);
}

TEST(Charset, IsSetByName) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"SJIS", 932, "shift_jis"}, {"utf-16", 1200, "unicode"}, {"ANSI", 1252, "windows-1252"},
        {"Oem", 437, "ibm437"},     {"euc-tw", 51950, ""},       {"X-USER-DEFINED", 50000, ""},
        {"x-user-defined", 0, ""},  {"default", 0, ""},          {"klingon", 0, ""},
        {nullptr, 65001, "utf-8"},
    };
    for (const auto& [given, codePage, name] : cases) {
        Charset charset;
        // Starting from UTF-8 separates the names that leave the charset alone, as null does, from
        // those that unset it, as klingon does. With euc-tw the page is set although it has no
        // name to report.
        charset.setByCodePage(65001);
        charset.setByName(given);
        EXPECT_EQ(charset.getCodePage(), codePage) << viewOf(given);
        EXPECT_STREQ(charset.getName(), name) << viewOf(given);
    }
}

TEST(Charset, IsUnsetByAPageWithoutAName) {
    Charset charset;
    // A named page is set first, so that the 0 below shows it being cleared by page 28600 and not
    // merely never set.
    charset.setByCodePage(932);
    EXPECT_TRUE(charset.matchesCodePageSet());
    charset.setByCodePage(28600);
    EXPECT_EQ(charset.getCodePage(), 0);
    EXPECT_TRUE(charset.nameEquals(nullptr));
    EXPECT_FALSE(charset.matchesCodePageSet());
}

TEST(SystemCodePages, TakeOnlyPagesThatCanHoldByteStrings) {
    // The result is false only if both setters refuse the page. Page 1200 is UTF-16, whose text is
    // full of zero bytes.
    for (const int refused : {0, 1200, 52936, 54936})
        EXPECT_FALSE(setAnsiCodePage(refused) || setOemCodePage(refused)) << refused;
    // The refused calls have left the ANSI page as it was.
    EXPECT_EQ(ansiCodePage(), 1252);

    EXPECT_TRUE(setAnsiCodePage(65001) && setOemCodePage(866));
    StringBuffer ansi;
    EXPECT_TRUE(CharsetNaming::getAnsiCharsetName(ansi));
    EXPECT_EQ(ansi.view(), "utf-8");
    Charset oem;
    // The name "oem" is resolved through the page set just now, so it gives 866 here and not 437.
    oem.setByName("oem");
    EXPECT_STREQ(oem.getName(), "cp866");
    // The two pages outlive this test, and the test that sets a Charset by name expects 1252 for
    // "ANSI" and 437 for "Oem", so they are put back.
    EXPECT_TRUE(setAnsiCodePage(1252) && setOemCodePage(437));
}

} // namespace
} // namespace Zandrel
