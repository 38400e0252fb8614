/*
 * Covers the string class from appending, searching and number parsing to splitting and word
 * forms, and at the end the serial numbers of the object type. Most editing tests are tables run
 * by expectEdits, and the splitting tests collect their results through tokensOf. A recurring
 * theme is which operations see the whole content and which stop at the first NUL.
 */
#include "base/StringBuffer.h"

#include "base/ExtPtrArray.h"
#include "platform/SystemError.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <thread>

namespace Zandrel {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::IsEmpty;

using Buffer = StringBuffer;

// Views instead of C strings let a row contain NUL bytes. The edit is a plain function pointer, so
// its lambda cannot capture anything.
struct Edit {
    std::string_view before;
    void (*apply)(Buffer&);
    std::string_view after;
};

void expectEdits(std::initializer_list<Edit> edits) {
    for (const Edit& edit : edits) {
        Buffer buffer(edit.before);
        edit.apply(buffer);
        // The distance from the first row names the failing one, since the text itself may be
        // unprintable.
        EXPECT_EQ(buffer.view(), edit.after) << "row " << &edit - edits.begin();
        // Whatever the edit did, a terminator must follow the content, because getString hands it
        // out as a C string.
        EXPECT_EQ(buffer.getString()[buffer.getSize()], '\0');
    }
}

template <class Split, class... Arguments>
std::vector<std::string> tokensOf(const char* text, Split split, Arguments... arguments) {
    ExtPtrArray<Buffer> tokens;
    // std::invoke accepts both member function pointers and lambdas that take the buffer first.
    // The source is a temporary, yet the tokens are read after it is gone, so they must own their
    // text.
    std::invoke(split, Buffer(text), tokens, arguments...);
    std::vector<std::string> texts;
    for (const auto& token : tokens)
        texts.emplace_back(token->view());
    return texts;
}

TEST(StringBuffer, AppendsAndAssigns) {
    // appendN keeps a NUL, while setFromSb copies only up to it. In the last row 99 characters of
    // room are requested and 2 are reported as used, so just those 2 are added.
    expectEdits({
        {"a", [](Buffer& b) { b.append(nullptr); }, "a"},
        {"a", [](Buffer& b) { b.appendN("\0b"sv); }, "a\0b"sv},
        {"a", [](Buffer& b) { b.appendCharN('-', 3); }, "a---"},
        {"a", [](Buffer& b) { b.appendInt(INT64_MIN); }, "a-9223372036854775808"},
        {"a", [](Buffer& b) { b.prepend("xy"); }, "xya"},
        {"a", [](Buffer& b) { b.setString(nullptr); }, ""},
        {"a", [](Buffer& b) { b.setFromSb(Buffer("x\0y"sv)); }, "x"},
        {"a", [](Buffer& b) { b.appendHexDump(asBytes("\x0A\xFF")); }, "a0a ff "},
        {"", [](Buffer& b) { b.appendHexBytes(asBytes(test::fromHex("000102030405060708090a0b0c0d0e0f10"))); },
         "0001 0203 0405 0607 0809 0A0B 0C0D 0E0F \n10"},
        {"a", [](Buffer& b) { b.appendWith(99, [](std::span<char> room) { return "bc"sv.copy(room.data(), 2); }); },
         "abc"},
    });
}

TEST(StringBuffer, HandsOverItsContent) {
    Buffer buffer("a\0b"sv);
    // The copy has the full length of 3 but stops copying at the NUL and leaves zeros behind it.
    // Detaching hands over the real bytes and empties the buffer.
    EXPECT_EQ(buffer.copyBuffer(), "a\0\0"sv);
    EXPECT_EQ(buffer.detachBuffer(), "a\0b"sv);
    EXPECT_STREQ(buffer.getString(), "");
}

TEST(StringBuffer, TakesArgumentsFromItsOwnContent) {
    // 120 characters, so that appending to the text is likely to move the storage while the
    // argument still points into it. The methods must secure the argument before they grow or
    // overwrite the buffer.
    const std::string text = test::repeated("<name>", 20);
    const auto after = [&text](void (*apply)(Buffer&)) {
        Buffer buffer(text);
        apply(buffer);
        return buffer.detachBuffer();
    };
    EXPECT_EQ(after([](Buffer& b) { b.appendSb(b); }), text + text);
    EXPECT_EQ(after([](Buffer& b) { b.prepend(b.getString() + 6); }), text.substr(6) + text);
    EXPECT_EQ(after([](Buffer& b) { b.setString(b.getString() + 1); }), text.substr(1));
    EXPECT_EQ(after([](Buffer& b) { b.setFromSb(b); }), text);
    EXPECT_EQ(after([](Buffer& b) { b.appendXmlEscaped(b.getString()); }), text + test::repeated("&lt;name&gt;", 20));
    EXPECT_EQ(after([](Buffer& b) { b.appendHexDump(asBytes(b.view())); }),
              text + test::repeated("3c 6e 61 6d 65 3e ", 20));
    // Each of the 20 matches is replaced by the whole original text, so the replacement must not
    // change while the edit proceeds.
    EXPECT_EQ(after([](Buffer& b) { b.replaceAll("<name>", b.getString()); }), test::repeated(text, 20));
}

TEST(StringBuffer, IgnoresNegativeAndOutOfRangeArguments) {
    Buffer buffer("abcde");
    buffer.removeChunk(-1, 2);
    buffer.removeChunk(3, -2);
    // A chunk that runs past the end is ignored altogether, not cut to fit.
    buffer.removeChunk(2, 10);
    // The sum of these two would overflow, so the range check cannot simply add them.
    buffer.removeChunk(PTRDIFF_MAX, PTRDIFF_MAX);
    buffer.removeCharFrom('a', -1);
    buffer.removeCharFrom('a', 9);
    buffer.shorten(-1);
    buffer.appendCharN('x', -1);
    buffer.ensureRoom(-9);
    buffer.indent(' ', -1);
    EXPECT_EQ(buffer.view(), "abcde");
    EXPECT_EQ(buffer.charAt(-1), '\0');
    EXPECT_EQ(buffer.charAt(6), '\0');
    EXPECT_EQ(Buffer().lastChar(), '\0');
}

TEST(StringBuffer, ComparesAndSearchesOnlyUpToTheFirstNul) {
    const Buffer buffer("Ab\xE9\0cd\xE9"sv);
    EXPECT_TRUE(buffer.equals("Ab\xE9"));
    // Comparing two buffers covers all bytes, but the case-insensitive form in the next line stops
    // at the NUL.
    EXPECT_FALSE(buffer.equalsSb(Buffer("Ab\xE9")));
    EXPECT_TRUE(buffer.equalsIgnoreCaseSb(Buffer("aB\xE9\0xyz"sv)));
    // Here case is ignored for ASCII letters alone, unlike in toLowerCase and toUpperCase.
    EXPECT_FALSE(buffer.equalsIgnoreCase("ab\xC9"));
    // 0xE9 must rank above "z", which means bytes compare as unsigned.
    EXPECT_GT(buffer.compare("Abz"), 0);
    EXPECT_TRUE(buffer.containsNoCase("B"));
    EXPECT_FALSE(buffer.contains("cd"));
    EXPECT_FALSE(buffer.containsChar('c'));
    EXPECT_TRUE(buffer.wildcardMatch("a*\xE9", false));
    // Counting is an exception: it goes past the NUL and finds the second 0xE9.
    EXPECT_EQ(buffer.countChar('\xE9'), 2U);
    EXPECT_FALSE(buffer.is7bit());
    EXPECT_FALSE(buffer.hasNoLowerCase());
    // A lower-case letter outside ASCII does not count as one here.
    EXPECT_TRUE(Buffer("A1\xE9").hasNoLowerCase());
}

TEST(StringBuffer, TellsNullPatternsFromEmptyOnes) {
    const Buffer buffer("text");
    // An empty pattern is found in any text, and '\0' is found as the terminator. The
    // case-insensitive search below differs and rejects an empty pattern.
    EXPECT_TRUE(buffer.beginsWith("") && buffer.endsWith("") && buffer.contains("") && buffer.containsChar('\0'));
    EXPECT_FALSE(buffer.beginsWith(nullptr) || buffer.endsWith(nullptr) || buffer.contains(nullptr));
    EXPECT_FALSE(buffer.containsNoCase(""));
    EXPECT_FALSE(buffer.equalsIgnoreCase(nullptr));
    // A null string equals an empty buffer.
    EXPECT_TRUE(Buffer().equals(nullptr) && Buffer().equalsIgnoreCase(nullptr));
}

TEST(StringBuffer, FoldsCaseAsLatin1) {
    // The ranges shift by 0x20 as a block, so even the signs 0xD7 and 0xF7 turn into each other.
    // Upper-casing ends at the NUL, which leaves the last "a" alone. A word starts after a blank,
    // tab, line feed or hyphen, but not after a CR or a dot.
    expectEdits({
        {"AZ\xBF\xC0\xD7\xDF\xE9", [](Buffer& b) { b.toLowerCase(); }, "az\xBF\xE0\xF7\xFF\xE9"},
        {"az\xDF\xE0\xF7\xFF\0a"sv, [](Buffer& b) { b.toUpperCase(); }, "AZ\xDF\xC0\xD7\xDF\0a"sv},
        {"ab  c-d\t\xE9\nf\rg.h", [](Buffer& b) { b.capitalizeWords(); }, "Ab  C-D\t\xC9\nF\rg.h"},
    });
}

TEST(StringBuffer, ReadsLeadingNumbersAndSaturates) {
    // One sign is accepted, so "+-1" gives 0. Values beyond the range stop at the nearest limit
    // instead of wrapping.
    const std::pair<const char*, int> integers[] = {
        {"", 0},
        {"x1", 0},
        {"+-1", 0},
        {" \n+12px", 12},
        {"-7.9", -7},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& [text, expected] : integers)
        EXPECT_EQ(Buffer(text).intValue(), expected) << text;

    // Hexadecimal is read as an unsigned 32-bit number, as the C library's "%x" reads it, and saturates beyond.
    const std::pair<const char*, int> hexadecimals[] = {
        {nullptr, 0}, {"g", 0}, {"fF;x", 255}, {" 0X1a", 26}, {"100000000", -1},
    };
    // "100000000" needs 33 bits, saturates at ffffffff and therefore reads as -1. The message uses
    // viewOf because one text is null.
    for (const auto& [text, expected] : hexadecimals)
        EXPECT_EQ(Buffer::parseHex(text), expected) << viewOf(text);
    for (const char* text : {"7fffffff", "80000000", "DEADBEEF", "ffffffff", "-1", "-ffffffff", " +0x10"}) {
        unsigned int scanned = 0;
        // The C library supplies the expected value, including a minus sign applied to an unsigned
        // number: "-1" scans as ffffffff.
        ASSERT_EQ(std::sscanf(text, "%x", &scanned), 1) << text;
        EXPECT_EQ(Buffer::parseHex(text), static_cast<int>(scanned)) << text;
    }

    constexpr double kLargest = std::numeric_limits<double>::max();
    // Unlike strtod, the parser does not take "inf" at the start of "information" for infinity,
    // and overflow yields the largest finite value. An "e" without digits ends the number, so
    // "3em" is 3.
    const std::pair<const char*, double> reals[] = {
        {"", 0},
        {"information", 0},
        {" +.5", 0.5},
        {"-1.25e2,", -125},
        {"3em", 3},
        {"1e999", kLargest},
        {"-0.01e+999", -kLargest},
        {"100e-999", 0},
    };
    for (const auto& [text, expected] : reals)
        EXPECT_EQ(Buffer(text).doubleValue(), expected) << text;

    EXPECT_STREQ(Buffer::formatInt(-42), "-42");
}

TEST(StringBuffer, EditsInPlace) {
    // A chunk may reach exactly to the end, as here with 1 + 4 = 5, and shortening by more than
    // the length empties the buffer. removeCharFrom takes a start index: from 3 on, the dots at 3
    // and 5 go and the one at 1 stays. The flags decide whether the separator is removed as well.
    expectEdits({
        {"abcde", [](Buffer& b) { b.removeChunk(1, 4); }, "a"},
        {"abc", [](Buffer& b) { b.shorten(9); }, ""},
        {"\xE9x\xE9", [](Buffer& b) { b.removeChar('\xE9'); }, "x"},
        {"a.b.c.", [](Buffer& b) { b.removeCharFrom('.', 3); }, "a.bc"},
        {"a/b/c", [](Buffer& b) { b.chopAtChar('/'); }, "a"},
        {"a/b/c", [](Buffer& b) { b.removeUpToChar('/', false); }, "/b/c"},
        {"a/b/c", [](Buffer& b) { b.removeUpToChar('/', true); }, "b/c"},
        {"a/b/c", [](Buffer& b) { b.truncateAtLastChar('/', false); }, "a/b/"},
        {"a/b/c", [](Buffer& b) { b.truncateAtLastChar('/', true); }, "a/b"},
        {"abc", [](Buffer& b) { b.truncateAtLastChar('/', false); }, "abc"},
        {"a\0b\xFFz"sv,
         [](Buffer& b) {
             // NUL is a real member of this set, not its end, and 0xFF must match despite being
             // negative where char is signed.
             b.replaceAnyOf5({'x', '\0', 'y', 'a', '\xFF'}, '_');
         },
         "__b_z"},
        {"a\0\x1F\t\r\n\x7F\x80"sv, [](Buffer& b) { b.removeControlChars(); }, "a\t\r\n\x7F\x80"},
        {"a\0b"sv, [](Buffer& b) { b.replaceNulsWithBlanks(); }, "a b"},
    });
}

TEST(StringBuffer, StripsTheDirectoryHoweverLongItIs) {
    const std::string longPath = std::string(300, 'd') + "/../../file.txt";
    // Both slashes separate, and whichever comes last decides, in either mixture.
    for (const char* path : {"file.txt", "c:/dir\\file.txt", "c:\\dir/file.txt", longPath.c_str()}) {
        Buffer buffer(path);
        buffer.stripDirectory();
        EXPECT_EQ(buffer.view(), "file.txt");
    }
}

TEST(StringBuffer, TrimsAndNormalisesWhiteSpace) {
    // Trimming blanks and tabs halts at a line feed. toCRLF drops a lone CR, whereas toLF removes
    // a CR just before a line feed and keeps the other. Indenting also affects the empty line
    // after a final line feed.
    expectEdits({
        {" \t\na \t", [](Buffer& b) { b.trimSpaceTab(); }, "\na"},
        {" \r\n\t", [](Buffer& b) { b.trimWhitespace(); }, ""},
        {" a \r\n", [](Buffer& b) { b.trimRight(); }, " a"},
        {"-*/a-b@'\"", [](Buffer& b) { b.trimPunctuation(); }, "a-b"},
        {" a \r\n b\t", [](Buffer& b) { b.collapseWhitespace(); }, " a b "},
        {"a\r\nb\rc\n", [](Buffer& b) { b.toCRLF(); }, "a\r\nbc\r\n"},
        {"a\r\nb\rc\n", [](Buffer& b) { b.toLF(); }, "a\nb\rc\n"},
        {"a\nb\n", [](Buffer& b) { b.indent('.', 2); }, "..a\n..b\n.."},
    });
}

TEST(StringBuffer, ReplacesWithoutSearchingWhatItInserted) {
    // Searching resumes behind the inserted text; otherwise "aaaa" would shrink to "a", and
    // replacing "a" by "aa" would not end. For replaceAll a null replacement deletes the matches,
    // and the content after a NUL is lost. replaceFirst reports a match for a null replacement but
    // changes nothing.
    expectEdits({
        {"aaaa", [](Buffer& b) { EXPECT_EQ(b.replaceAll("aa", "a"), 2U); }, "aa"},
        {"aaa", [](Buffer& b) { EXPECT_EQ(b.replaceAll("a", "aa"), 3U); }, "aaaaaa"},
        {"aba", [](Buffer& b) { EXPECT_EQ(b.replaceAll("", "x") + b.replaceAll(nullptr, "x"), 0U); }, "aba"},
        {"aba\0a"sv, [](Buffer& b) { b.replaceAll("a", nullptr); }, "b"},
        {"a--b", [](Buffer& b) { b.replaceAllWithChar("--", '\0'); }, "a\0b"sv},
        {"<BR><br>", [](Buffer& b) { b.replaceAllNoCase("<Br>", "\n"); }, "\n\n"},
        {"A-b -a-B", [](Buffer& b) { b.removeCharInMatches("a-b", '-'); }, "Ab -aB"},
        {"A-b -a-B", [](Buffer& b) { b.replaceCharInMatches("a-b", '-', '+'); }, "A+b -a+B"},
        {"abab", [](Buffer& b) { EXPECT_TRUE(b.replaceFirst("b", "")); }, "aab"},
        {"abab", [](Buffer& b) { EXPECT_TRUE(b.replaceFirst("b", nullptr)); }, "abab"},
        {"abab", [](Buffer& b) { EXPECT_FALSE(b.replaceFirst("", "x") || b.replaceFirst("c", "x")); }, "abab"},
    });
}

TEST(StringBuffer, SplitsAtDelimitersOutsideQuotes) {
    // Empty text gives no tokens, while a trailing separator, as in the next line, gives an empty
    // last one.
    EXPECT_THAT(tokensOf("", &Buffer::split, ',', true, true), IsEmpty());
    EXPECT_THAT(tokensOf("a,,b,", &Buffer::split, ',', false, false), ElementsAre("a", "", "b", ""));
    // With only quoting on, the comma inside the quotes does not split and the backslash is an
    // ordinary character.
    EXPECT_THAT(tokensOf(R"("a,b"\,c)", &Buffer::split, ',', true, false), ElementsAre(R"("a,b"\)", "c"));
    // With only escaping on it is the reverse: the quotes mean nothing and the comma after the
    // backslash stays. Quotes and backslashes remain in the tokens.
    EXPECT_THAT(tokensOf(R"("a\,b,c")", &Buffer::split, ',', false, true), ElementsAre(R"("a\,b)", R"(c")"));
    // With both on, the escaped quote does not close the quoted part, so the first comma is still
    // protected.
    EXPECT_THAT(tokensOf(R"("a\",b",c)", &Buffer::split, ',', true, true), ElementsAre(R"("a\",b")", "c"));
    EXPECT_THAT(tokensOf("x\xA6y;z", &Buffer::splitOnAnyOf, ";\xA6", false, false), ElementsAre("x", "y", "z"));
    // Tokenizing returns the separators as tokens of their own, and here an empty one follows the
    // last separator.
    EXPECT_THAT(tokensOf("f(x);", &Buffer::tokenizeDefault), ElementsAre("f", "(", "x", ")", ";", ""));
    EXPECT_THAT(tokensOf(" a = \"b =c\"", &Buffer::tokenize, "="), ElementsAre("a", "=", "\"b =c\""));
}

TEST(StringBuffer, SplitsAtAStringAndSkipsEmptyTokens) {
    // Lets the cases pass a C string where splitOnString expects a buffer.
    const auto split = [](const Buffer& text, ExtPtrArray<Buffer>& out, const char* separator, int maxParts) {
        text.splitOnString(Buffer(separator), out, maxParts);
    };
    EXPECT_THAT(tokensOf("::a::b::::c::", split, "::", 9), ElementsAre("a", "b", "c"));
    // Text beyond the permitted number of parts is dropped, not joined to the last part. A limit
    // of -1 still yields one part, and an empty separator leaves the text whole.
    EXPECT_THAT(tokensOf("a::b::::c", split, "::", 2), ElementsAre("a", "b"));
    EXPECT_THAT(tokensOf("a::b", split, "::", -1), ElementsAre("a"));
    EXPECT_THAT(tokensOf("a::b", split, "", 9), ElementsAre("a::b"));
}

TEST(StringBuffer, SplitsANameFromItsValue) {
    const char* const cases[][3] = {
        {"", "", ""}, {" key ", "key", ""}, {" k = \" a=b \"\r\n", "k", "a=b "}, {"k=\"", "k", ""}, {"=v\"", "", "v"},
    };
    for (const auto& [line, expectedName, expectedValue] : cases) {
        Buffer name(line);
        Buffer value("stale");
        // The first argument is both the line and the resulting name, and the stale value must
        // disappear even when there is no "=". The split is at the first "=", so "a=b " keeps its
        // own. Blanks behind the opening quote go, those before the closing quote stay, and an
        // unpaired quote is removed too.
        name.splitNameValue(name, value);
        EXPECT_EQ(name.view(), expectedName) << line;
        EXPECT_EQ(value.view(), expectedValue) << line;
    }
}

TEST(StringBuffer, InflectsEnglishNouns) {
    const auto expectForms = [](void (Buffer::*inflect)(), std::vector<std::pair<const char*, const char*>> forms) {
        for (const auto& [word, expected] : forms) {
            Buffer buffer(word);
            (buffer.*inflect)();
            EXPECT_EQ(buffer.view(), expected);
        }
    };
    // The forms follow from word endings, not from a dictionary. A "y" becomes "ies" after a
    // consonant, as in "city", but not after a vowel or when it is the whole word. "bus" already
    // ends in "s" and stays as it is.
    expectForms(&Buffer::toPlural, {{"", ""},
                                    {"box", "boxes"},
                                    {"church", "churches"},
                                    {"city", "cities"},
                                    {"day", "days"},
                                    {"y", "ys"},
                                    {"leaf", "leaves"},
                                    {"knife", "knives"},
                                    {"bus", "bus"},
                                    {"dog", "dogs"}});
    // Endings decide here too: "leaves" turns into "leaf", but "heroes" stays. "ss", "us" and
    // words such as "Always" keep their "s".
    expectForms(&Buffer::toSingular, {{"wives", "wive"},
                                      {"ives", "if"},
                                      {"leaves", "leaf"},
                                      {"glass", "glass"},
                                      {"cities", "city"},
                                      {"boxes", "box"},
                                      {"sizes", "size"},
                                      {"quizzes", "quizz"},
                                      {"heroes", "heroes"},
                                      {"Always", "Always"},
                                      {"days", "day"},
                                      {"4s", "4s"},
                                      {"bus", "bus"},
                                      {"dog", "dog"}});
}

TEST(StringBuffer, AppendsTheSystemsErrorTextWhenThereIsOne) {
    Buffer buffer(" open: ");
    // An unknown code adds nothing and leaves even the leading blank in place.
    buffer.appendWindowsErrorText(987654);
    EXPECT_EQ(buffer.view(), " open: ");
    // The code is set directly before use, because other calls may overwrite the last error.
    platform::setLastErrorCode(ENOENT);
    buffer.appendLastErrorText();
    // When there is a text, the leading blank of the earlier content is trimmed as well.
    EXPECT_EQ(buffer.view(), "open: No such file or directory");
}

TEST(StringBufferDeathTest, StopsWhenUsedAfterDestruction) {
    // Raw storage outlives the destroyed object, so the late call reads memory that still exists.
    alignas(Buffer) std::byte storage[sizeof(Buffer)];
    // The volatile pointer is read afresh for each use, which keeps the compiler from optimising
    // the call on the dead object away. The later alternatives in the pattern match reports of the
    // undefined behaviour sanitizer, which may stop the process first.
    Buffer* volatile buffer = new (storage) Buffer("text");
    std::destroy_at(buffer);
    EXPECT_DEATH(buffer->appendChar('x'), "used after it was destroyed|invalid vptr|does not point to an object");
}

TEST(ZandrelObject, SerialsDifferBetweenCopiesAndThreads) {
    const ZandrelInt first(7);
    // Copies must receive serials of their own rather than that of the source.
    const std::vector<ZandrelInt> copies(3000, first);
    std::vector<ZandrelInt> fromThread;
    // Joining at once makes the vector safe to read here, while its objects still come from
    // another thread.
    std::thread([&fromThread] { fromThread.resize(3000); }).join();

    std::set<std::uint32_t> serials{first.getSerial()};
    for (std::size_t i = 0; i < copies.size(); ++i)
        serials.insert({copies[i].getSerial(), fromThread[i].getSerial()});
    // 1 + 3000 + 3000 objects give 6001 entries only if no serial occurs twice, since a set drops
    // duplicates.
    EXPECT_EQ(serials.size(), 6001U);
    // The set is sorted, so checking its first element checks the lower limit for all of them.
    EXPECT_GE(*serials.begin(), 100U);
}

} // namespace
} // namespace Zandrel
