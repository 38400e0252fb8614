/*
 * Compares the conversions between the Unicode forms, and the checks and repairs of UTF-8, with
 * what Python's codecs make of the same bytes. Most tests build their whole input first, hand it
 * to one Python process and compare the two outputs as one text. Hand-written tables cover what
 * Python does not decide: the return codes for a single sequence, and how much output remains when
 * a conversion stops at a fault.
 */
#include "charset/UnicodeForms.h"

#include "Conversion.h"
#include "charset/EncodingUtf8.h"
#include "support/Process.h"

#include <random>

namespace Zandrel {
namespace {

using namespace codepage;
using namespace test;
using namespace std::string_view_literals;

/// Every Unicode scalar value in order, as Python encodes it.
std::string everyScalarValue(const std::string& codec) {
    // The surrogates D800 to DFFF are left out because no codec would encode them. The array holds
    // the machine's own byte order, and plain utf-32 reads that order when the text does not start
    // with a byte order mark; here it starts with U+0000.
    return outputOf(python("import array, sys\n"
                           "values = array.array('I', [*range(0xD800), *range(0xE000, 0x110000)])\n"
                           "sys.stdout.buffer.write(values.tobytes().decode('utf-32').encode(sys.argv[1]))",
                           {codec}));
}

struct Form {
    int codePage;
    const char* codec;
};

// GoogleTest finds this by its name and signature and uses it to show the parameter, so a failing
// case is labelled with its codec rather than with the raw bytes of the struct.
void PrintTo(const Form& form, std::ostream* out) {
    *out << form.codec;
}

using EveryScalarValue = testing::TestWithParam<Form>;

TEST_P(EveryScalarValue, ConvertsToAndFromUtf8AsPythonDoes) {
    const std::string utf8 = everyScalarValue("utf-8");
    const std::string other = everyScalarValue(GetParam().codec);
    // The UTF-8 text is over four million bytes long. Comparing inside EXPECT_TRUE keeps a
    // mismatch from printing both sides.
    EXPECT_TRUE(converted(kUtf8, GetParam().codePage, utf8) == other);
    EXPECT_TRUE(converted(GetParam().codePage, kUtf8, other) == utf8);
}

INSTANTIATE_TEST_SUITE_P(UnicodeForms, EveryScalarValue,
                         testing::Values(Form{kUtf16Le, "utf-16-le"}, Form{kUtf16Be, "utf-16-be"},
                                         Form{kUtf32Le, "utf-32-le"}, Form{kUtf32Be, "utf-32-be"}));

TEST(UnicodeForms, EveryScalarValueCrossesUtf7ToAndFromPython) {
    const std::string utf8 = everyScalarValue("utf-8");
    EXPECT_TRUE(converted(kUtf7, kUtf8, everyScalarValue("utf-7")) == utf8);
    const Command decode =
        python("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-7').encode())");
    // UTF-7 can write one text in several ways, since an encoder may choose which characters to
    // shift. The output is therefore decoded by Python and compared as UTF-8, not byte for byte
    // with Python's own UTF-7.
    EXPECT_TRUE(outputOf(decode, converted(kUtf8, kUtf7, utf8)) == utf8);
}

// The second run starts right after a two-byte character, so its alignment changes with the
// length. In UTF-16LE that character, U+0100, is 00 01: its first byte alone would pass for ASCII,
// and only the second one ends the run.
TEST(UnicodeForms, FindsTheEndOfAnAsciiRunOfAnyLength) {
    for (std::size_t length = 0; length < 40; ++length) {
        const std::string utf8 = repeated(repeated("a", length) + "Ā", 2);
        const std::string utf16 = repeated(repeated(fromHex("6100"), length) + fromHex("0001"), 2);
        EXPECT_EQ(converted(kUtf8, kUtf16Le, utf8), utf16);
        EXPECT_EQ(converted(kUtf16Le, kUtf8, utf16), utf8);
    }
}

// The first check takes exactly one sequence, the second a whole text. The samples sit on the
// edges of the ranges: ed9fbf is U+D7FF, the last value before the surrogates, e09fbf is an
// overlong form of U+07FF, and f4908080 would be U+110000.
TEST(UnicodeForms, TellsLegalSequencesFromIllegalOnes) {
    for (const char* legal : {"00", "7f", "c280", "e0a080", "ed9fbf", "efbfbf", "f0908080", "f48fbfbf"}) {
        EXPECT_TRUE(utf_isLegalUtf8(asBytes(fromHex(legal)))) << legal;
        EXPECT_TRUE(isValidUtf8("a" + fromHex(legal) + "é")) << legal;
    }
    for (const char* illegal : {"80", "c3", "c1bf", "c341", "c3c0", "e09fbf", "e282", "e28241", "f08fbfbf", "f4418080",
                                "f4908080", "f5808080", "f09f98", "f888808080", "ff"}) {
        EXPECT_FALSE(utf_isLegalUtf8(asBytes(fromHex(illegal)))) << illegal;
        EXPECT_FALSE(isValidUtf8("a" + fromHex(illegal))) << illegal;
    }
    // The two checks differ on purpose-built input here: eda080 is the surrogate U+D800, which
    // passes as a sequence but not as text. Two characters or no bytes at all are not one
    // sequence, while an empty text is valid.
    EXPECT_TRUE(utf_isLegalUtf8(asBytes("\xED\xA0\x80")));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80z"));
    EXPECT_FALSE(utf_isLegalUtf8(asBytes("ab")));
    EXPECT_FALSE(utf_isLegalUtf8({}));
    EXPECT_TRUE(isValidUtf8(""));
}

// The text is read many bytes at a time, so each case puts its bad byte, or a NUL, on either side of a boundary.
TEST(UnicodeForms, TellsValidUtf8WhereverTheBadByteStands) {
    std::vector<std::string> cases;
    for (const std::size_t at : {0, 1, 7, 8, 15, 16, 31, 32, 63, 64, 65, 127, 128, 129, 255, 256, 257}) {
        // A NUL is valid UTF-8 and must not end the scan: an FF behind it still counts. Between C3
        // and A9 it breaks the character, after them it does no harm. The sv suffix keeps the
        // NULs, which a plain C string would cut at.
        for (const std::string_view inserted :
             {"\0"sv, "\xFF"sv, "\0\xFF"sv, "\xFFz\0"sv, "\xC3\0\xA9"sv, "\xC3\xA9\0"sv, "\xED\xA0\x80"sv}) {
            std::string text(300, 'a');
            text.insert(at, inserted);
            cases.push_back(std::move(text));
        }
    }
    cases.emplace_back(300, 'b');
    cases.emplace_back("");

    std::string hexCases;
    for (const std::string& text : cases)
        hexCases += "x" + toHex(text) + "\n"; // so that no line is empty
    // The x is cut off again by line[1:]. Without it the empty text would give an empty line,
    // which split() drops, and Python would print one verdict too few.
    const std::string expected = outputOf(python("import sys\n"
                                                 "for line in sys.stdin.read().split():\n"
                                                 "    try:\n"
                                                 "        bytes.fromhex(line[1:]).decode('utf-8')\n"
                                                 "        print('valid')\n"
                                                 "    except UnicodeDecodeError:\n"
                                                 "        print('invalid')\n"),
                                          hexCases);
    std::string ours;
    for (const std::string& text : cases)
        ours += isValidUtf8(text) ? "valid\n" : "invalid\n";
    EXPECT_EQ(ours, expected);
}

// Whether a sequence is cut off depends on the number of bytes present, not on their values: e041
// has two of the three bytes that E0 calls for, so it counts as cut off although 41 cannot follow.
// With all three there, e24142 is illegal. The sequence length counts the first byte and the
// continuation bytes that really follow it, hence 1 for both.
TEST(UnicodeForms, TellsACutOffSequenceFromAnIllegalOne) {
    const struct {
        const char* hex;
        int decoded;
        std::size_t sequenceLength;
    } cases[] = {
        {"41 42", 1, 1},
        {"e282ac 41", 3, 3},
        {"e282", EncodingUtf8::kCutOff, 2},
        {"e041", EncodingUtf8::kCutOff, 1},
        {"e24142", EncodingUtf8::kIllegal, 1},
        {"fc8080", EncodingUtf8::kIllegal, 3},
    };
    for (const auto& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(EncodingUtf8::decodeChar(asBytes(fromHex(c.hex)), codePoint), c.decoded) << c.hex;
        EXPECT_EQ(utf_utf8SequenceLength(asBytes(fromHex(c.hex))), c.sequenceLength) << c.hex;
    }
}

TEST(UnicodeForms, WholeTextRoutinesKeepWhatPrecedesAFault) {
    // A surrogate in UTF-8 passes through as a single unit, eda0bd to 3dd8, and the UTF-16 row
    // below turns it back. At the byte ff the output stops, keeping the 41 before it.
    expectRewrites(utf_utf8ToUtf16, {{"", ""}, {"f09f9880 eda0bd", "3dd8 00de 3dd8"}, {"41 ff 42", "4100", false}});
    expectRewrites(utf_utf8ToUtf32Le, {{"f4908080", "", false}, {"41 c3", "41000000", false}});
    expectRewrites(utf_utf16ToUtf8, {{"", ""}, {"3dd8 00de 3dd8 41", "f09f9880 eda0bd"}, {"41", "", false}});
    // The bytes 00002000 are the value 0x200000, above U+10FFFF, and come out as efbfbd, which is
    // U+FFFD. The lone byte 41 after them adds nothing to the output.
    expectRewrites(utf_utf32ToUtf8, {{"", ""}, {"00002000 41", "efbfbd"}, {"410000", "", false}});
}

TEST(UnicodeForms, ReplacesEachIllFormedPartAsPythonDecodesIt) {
    // Cut-off characters, overlong forms, surrogates, values above U+10FFFF and stray bytes, then random mixtures of
    // the bytes at the edges of the ranges; Python replaces each maximal ill-formed part, as browsers do.
    std::vector<std::string> texts = {
        "caf\xC3\xA9 na\xEFve",      "\xE2\x82",
        "\xE2\x82\xACx\xF0\x9F\x98", "\xC0\xAF\xE0\x80\xAF",
        "\xED\xA0\x80\xED\x9F\xBF",  "\xF4\x90\x80\x80\xF5\x80",
        "\x80\xBF\xFE\xFF",          "\xF0\x80\x80\x80",
        "\xF1\x80\x80\xE1\x80\xC2",  "",
    };
    // None of these bytes is a line feed, which the test uses to separate the texts. A new edge
    // value must keep to that.
    constexpr unsigned char kEdges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                        0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    // The seed is fixed and the numbers are reduced with % instead of a standard distribution,
    // whose results may differ between libraries, so each run tests the same texts.
    std::mt19937 random(7);
    for (int count = 0; count < 3000; ++count) {
        std::string text(random() % 9, '\0');
        for (char& c : text)
            c = static_cast<char>(kEdges[random() % std::size(kEdges)]);
        texts.push_back(text);
    }
    std::string input;
    std::string replaced;
    for (const std::string& text : texts) {
        input.append(text).append("\n");
        replaced.append(withIllFormedUtf8Replaced(text)).append("\n");
    }
    // Python splits at the line feeds before it decodes, so a character cut off at the end of a
    // text stays apart from the next text. The slice [:-1] drops the empty piece after the last
    // line feed.
    EXPECT_EQ(replaced,
              outputOf(python("import sys\n"
                              "for line in sys.stdin.buffer.read().split(b'\\n')[:-1]:\n"
                              "    sys.stdout.buffer.write(line.decode('utf-8', 'replace').encode() + b'\\n')"),
                       input));
    EXPECT_TRUE(isValidUtf8(replaced));
}

} // namespace
// Python's codecs give the expected readings; the table says which reading each text takes.
TEST(UnicodeForms, ReadsMislabelledTextAsWindows1252UnlessItHoldsUtf8) {
    // One well-formed sequence of several bytes is enough for a text to be read as UTF-8, with the
    // stray bytes replaced. Overlong forms such as c0af and encoded surrogates such as eda080 do
    // not count as one.
    const std::pair<const char*, const char*> cases[] = {
        {"636166e9 20 937194", "cp1252"}, {"80 41 a0 ff", "cp1252"},
        {"c3 28 e9", "cp1252"},           {"41 e282", "cp1252"},
        {"eda080 41", "cp1252"},          {"c0af", "cp1252"},
        {"636166e9 20 c3a9", "utf-8"},    {"f09f8c8a ff", "utf-8"},
        {"e9 e282ac 93", "utf-8"},        {"c280 e9", "utf-8"},
    };
    std::string input;
    std::string ours;
    for (const auto& [hex, codec] : cases) {
        const std::string text = fromHex(hex);
        // The hex is written anew from the bytes, because the spaces in the table's own hex would
        // give split() more than two fields.
        input.append(codec).append(" ").append(toHex(text)).append("\n");
        const std::string read = utf8OfMislabelledText(text);
        EXPECT_TRUE(isValidUtf8(read)) << hex;
        ours.append(read).append("\n");
    }
    EXPECT_EQ(ours, outputOf(python("import sys\n"
                                    "for line in sys.stdin.read().splitlines():\n"
                                    "    codec, hex = line.split()\n"
                                    "    print(bytes.fromhex(hex).decode(codec, 'replace'))\n"),
                             input));
}

} // namespace Zandrel
