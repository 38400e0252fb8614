#include "charset/Charset.h"

#include "base/StringBuffer.h"
#include "charset/CharsetNaming.h"
#include "charset/SystemCodePages.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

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
        {"cp1252", 0},
        {"l1", 0},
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

TEST(CharsetNaming, ReadsBackEveryNameThatItWrites) {
    int named = 0;
    StringBuffer name;
    for (int codePage = 0; codePage < 66000; ++codePage) {
        if (!CharsetNaming::codePageToCharsetName(codePage, name))
            continue;
        ++named;
        const int owner = codePage == 20932 ? 51932 : codePage == 50222 ? 50220 : codePage;
        EXPECT_EQ(CharsetNaming::charsetNameToCodePage(name.getString()), owner) << name.view();
    }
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
        charset.setByCodePage(65001);
        charset.setByName(given);
        EXPECT_EQ(charset.getCodePage(), codePage) << viewOf(given);
        EXPECT_STREQ(charset.getName(), name) << viewOf(given);
    }
}

TEST(Charset, IsUnsetByAPageWithoutAName) {
    Charset charset;
    charset.setByCodePage(932);
    EXPECT_TRUE(charset.matchesCodePageSet());
    charset.setByCodePage(28600);
    EXPECT_EQ(charset.getCodePage(), 0);
    EXPECT_TRUE(charset.nameEquals(nullptr));
    EXPECT_FALSE(charset.matchesCodePageSet());
}

TEST(SystemCodePages, TakeOnlyPagesThatCanHoldByteStrings) {
    for (const int refused : {0, 1200, 52936, 54936})
        EXPECT_FALSE(setAnsiCodePage(refused) || setOemCodePage(refused)) << refused;
    EXPECT_EQ(ansiCodePage(), 1252);

    EXPECT_TRUE(setAnsiCodePage(65001) && setOemCodePage(866));
    StringBuffer ansi;
    EXPECT_TRUE(CharsetNaming::getAnsiCharsetName(ansi));
    EXPECT_EQ(ansi.view(), "utf-8");
    Charset oem;
    oem.setByName("oem");
    EXPECT_STREQ(oem.getName(), "cp866");
    EXPECT_TRUE(setAnsiCodePage(1252) && setOemCodePage(437));
}

} // namespace
} // namespace Zandrel
