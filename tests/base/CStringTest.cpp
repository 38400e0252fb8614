/*
 * Checks C string helpers that accept null pointers, from wildcard matching, comparison and
 * searching to in-place replacement and widening of bytes. The tests share no state and can run in
 * any order. The wildcard rules sit in one table, where only the star is special and a question
 * mark matches itself.
 */
#include "base/CString.h"

#include "base/StringHelp.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

TEST(CString, MatchesWildcards) {
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.txt", "*.txt", true},
        {".txt", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"abc", "a*b*c", true},
        {"aXbYc", "a**b*c", true},
        {"a", "a*a", false},
        {"ab", "*ab*b", false},
        {"abc", "a?c", false},
        {"a?c", "a?c", true},
        {"", "**", true},
        {"", "", true},
        {"x", "", false},
        {"README", "read*", false},
        {nullptr, "*", false},
        {"", nullptr, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(cstr_wildcardMatch(row.text, row.pattern, true), row.matches) << "row " << &row - cases;
    EXPECT_TRUE(cstr_wildcardMatch("README.TXT", "read*e*.txt", false));
    // No split can match, because the text holds no b. A matcher that tried each way of sharing
    // 5000 letters among the stars would not finish, so backtracking has to stay bounded.
    EXPECT_FALSE(matchesWildcard(std::string(5000, 'a'), test::repeated("*a", 100) + "*b", true));
}

TEST(CString, ComparesUnsignedAndReadsNullAsEmpty) {
    EXPECT_EQ(cstr_strcmp(nullptr, ""), 0);
    EXPECT_EQ(cstr_strncmp("abX", "abY", 2), 0);
    EXPECT_EQ(cstr_strnicmp("abX", "ABY", 2), 0);
    EXPECT_LT(cstr_stricmp(nullptr, "a"), 0);
    // The underscore is 0x5F, between A (0x41) and a (0x61), so this holds only if letters are
    // folded to lower case.
    EXPECT_LT(cstr_stricmp("_", "A"), 0);
    // As an unsigned byte 0xC9 is 201, above z at 122; as a signed char it would be -55 and sort
    // first.
    EXPECT_GT(cstr_stricmp("\xC9", "z"), 0);
}

TEST(CString, SearchesNullSafely) {
    const char* line = "x-content-type: a";
    EXPECT_EQ(cstr_findNoCase(line, "Content-Type"), line + 2);
    EXPECT_EQ(cstr_findNoCase(line, ": ab"), nullptr);
    EXPECT_EQ(cstr_findNoCase(line, ""), nullptr);
    EXPECT_EQ(cstr_findNoCase(nullptr, "x"), nullptr);
    EXPECT_EQ(cstr_strstr(line, nullptr), line);
    EXPECT_EQ(cstr_strchr(nullptr, '\0'), nullptr);
}

TEST(StringHelp, EditsAndWidensBytes) {
    char text[] = "a/\xE9/";
    StringHelp::replaceChar(text, '/', '-');
    StringHelp::replaceChar(nullptr, '/', '-');
    EXPECT_EQ(StringHelp::widen(text), u"a-\u00E9-");
    EXPECT_FALSE(StringHelp::widen(nullptr));
}

} // namespace
} // namespace Zandrel
