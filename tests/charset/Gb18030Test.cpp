#include "Conversion.h"
#include "charset/CharsetNaming.h"
#include "charset/Gb18030Tables.h"
#include "support/Process.h"

#include <optional>
#include <random>
#include <sstream>

namespace Zandrel {
namespace {

using namespace codepage;
using namespace test;

/// Python's answer for each question, one a line: the bytes of `from` are given in hexadecimal, and the answer is the
/// text in `to`, in hexadecimal, or "-" where Python refuses the question, which gives no answer.
std::vector<std::optional<std::string>> pythonAnswers(const std::string& from, const std::string& to,
                                                      const std::vector<std::string>& questions) {
    std::string input;
    for (const std::string& question : questions)
        input += toHex(asBytes(question)) + "\n";
    const std::string output = outputOf(python(R"(
import sys
def answer(line):
    try:
        return bytes.fromhex(line).decode(sys.argv[1]).encode(sys.argv[2]).hex()
    except UnicodeError:
        return '-'
print('\n'.join(answer(line) for line in sys.stdin.read().split()))
)",
                                               {from, to}),
                                        input);
    std::vector<std::optional<std::string>> answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        answers.push_back(line == "-" ? std::nullopt : std::optional(fromHex(line)));
    if (answers.size() != questions.size())
        throw std::runtime_error("Python gave " + std::to_string(answers.size()) + " answers");
    return answers;
}

/// The questions whose conversion from `from` to `to` differs from Python's, which must refuse what we report.
std::string differences(int from, int to, const std::vector<std::string>& questions, const std::string& pythonFrom,
                        const std::string& pythonTo) {
    const auto answers = pythonAnswers(pythonFrom, pythonTo, questions);
    std::string differing;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        DataBuffer out;
        const bool converted = EncodingConvert().convert(from, to, asBytes(questions[i]), out);
        const bool agrees = answers[i] ? converted && out.text() == *answers[i] : !converted;
        if (!agrees && differing.size() < 400)
            differing += toHex(asBytes(questions[i])) + " ";
    }
    return differing;
}

std::string bytesOf(unsigned code) {
    if (code > 0xFF)
        return {static_cast<char>(code >> 8), static_cast<char>(code)};
    return std::string(1, static_cast<char>(code));
}

/// The four-byte code at this place in their order, counted in the radices 10, 126 and 10.
std::string fourByteCode(std::uint32_t place) {
    return {static_cast<char>(0x81 + place / 12600), static_cast<char>(0x30 + place / 1260 % 10),
            static_cast<char>(0x81 + place / 10 % 126), static_cast<char>(0x30 + place % 10)};
}

std::string utf16Of(char32_t codePoint) {
    std::u16string units;
    if (codePoint < 0x10000) {
        units += static_cast<char16_t>(codePoint);
    } else {
        units += static_cast<char16_t>(0xD800 + (codePoint - 0x10000) / 0x400);
        units += static_cast<char16_t>(0xDC00 + codePoint % 0x400);
    }
    std::string bytes;
    for (const char16_t unit : units)
        bytes += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
    return bytes;
}

TEST(Gb18030, ReadsEveryOneAndTwoByteCodeAsPythonDoes) {
    std::vector<std::string> codes;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
        codes.push_back(bytesOf(byte));
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                codes.push_back(bytesOf(lead << 8 | trail));
        }
    }
    EXPECT_EQ(differences(kGb18030, kUtf16Le, codes, "gb18030", "utf-16-le"), "");
    EXPECT_EQ(differences(kGb18030, kUtf8, codes, "gb18030", "utf-8"), "");
}

TEST(Gb18030, ReadsFourByteCodesAsPythonDoes) {
    // Both ends of every run, a sample between them, the end of the BMP's codes, and the supplementary planes.
    std::vector<std::uint32_t> places = {gb18030::kBmpFourByteCount - 1, gb18030::kBmpFourByteCount,
                                         gb18030::kFirstSupplementaryPlace - 1};
    for (const auto& run : gb18030::kFourByteRuns) {
        if (run.firstPlace > 0)
            places.push_back(run.firstPlace - 1);
        places.push_back(run.firstPlace);
    }
    for (std::uint32_t place = 0; place < gb18030::kBmpFourByteCount; place += 97)
        places.push_back(place);
    constexpr std::uint32_t kSupplementaryCount = 0x100000;
    for (std::uint32_t offset = 0; offset < kSupplementaryCount; offset += 4099)
        places.push_back(gb18030::kFirstSupplementaryPlace + offset);
    for (const std::uint32_t offset : {kSupplementaryCount - 1, kSupplementaryCount})
        places.push_back(gb18030::kFirstSupplementaryPlace + offset);

    std::vector<std::string> codes;
    codes.reserve(places.size());
    for (const std::uint32_t place : places)
        codes.push_back(fourByteCode(place));
    EXPECT_EQ(differences(kGb18030, kUtf16Le, codes, "gb18030", "utf-16-le"), "");
    EXPECT_EQ(differences(kGb18030, kUtf8, codes, "gb18030", "utf-8"), "");
}

TEST(Gb18030, ReadsRandomCodesAsPythonDoes) {
    // Codes of the four-byte form, about a third of which name no character, and any four bytes, among them codes
    // cut short and bytes that begin no code. Python's refusals must be reported, whatever the target.
    std::mt19937 random(18030);
    std::uniform_int_distribution<int> lead(0x81, 0xFE);
    std::uniform_int_distribution<int> digit('0', '9');
    std::uniform_int_distribution<int> byte(0, 0xFF);
    std::vector<std::string> codes;
    for (int i = 0; i < 30000; ++i)
        codes.push_back({static_cast<char>(lead(random)), static_cast<char>(digit(random)),
                         static_cast<char>(lead(random)), static_cast<char>(digit(random))});
    for (int i = 0; i < 10000; ++i)
        codes.push_back({static_cast<char>(byte(random)), static_cast<char>(byte(random)),
                         static_cast<char>(byte(random)), static_cast<char>(byte(random))});
    EXPECT_EQ(differences(kGb18030, kUtf8, codes, "gb18030", "utf-8"), "");
    EXPECT_EQ(differences(kGb18030, kWindows1252, codes, "gb18030", "cp1252"), "");
}

TEST(Gb18030, ReportsACodeThatNamesNoCharacter) {
    // The code lies between the last of the BMP and the first of the supplementary planes. Each of its bytes that
    // begins no code is dropped by itself, and the text round it is kept, but UTF-7 and UTF-32 write nothing of it.
    const std::string text = fromHex("61 84 31 a5 30 62");
    ASSERT_FALSE(pythonAnswers("gb18030", "utf-8", {text})[0].has_value());
    expectConversions({
        {kGb18030, kUtf8, "61 84 31 a5 30 62", "61 31 30 62", false},
        {kGb18030, kGbk, "61 84 31 a5 30 62", "61 31 30 62", false},
        {kGb18030, kIso2022Jp, "61 84 31 a5 30 62", "61 31 30 62", false},
        {kGb18030, kUtf7, "61 84 31 a5 30 62", "", false},
        {kGb18030, kUtf32Le, "61 84 31 a5 30 62", "", false},
    });
}

TEST(Gb18030, WritesEveryCodePointAsPythonDoes) {
    // Each after an "A", so that no character is taken for a byte-order mark.
    std::vector<std::string> characters;
    for (char32_t codePoint = 1; codePoint < 0x10000; ++codePoint) {
        if (codePoint < 0xD800 || codePoint > 0xDFFF)
            characters.push_back(utf16Of('A') + utf16Of(codePoint));
    }
    for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; codePoint += 4099)
        characters.push_back(utf16Of('A') + utf16Of(codePoint));
    characters.push_back(utf16Of('A') + utf16Of(0x10FFFF));
    EXPECT_EQ(differences(kUtf16Le, kGb18030, characters, "utf-16-le", "gb18030"), "");
}

TEST(Gb18030, DropsWhatIsNoCharacterAsPythonDoes) {
    // A byte that no code starts with, and a surrogate without its partner, are left out as Python leaves them out.
    const std::pair<int, std::string> cases[] = {
        {kGb18030, fromHex("80 41")},     {kGb18030, fromHex("ff 41")},     {kGb18030, fromHex("d6d0 81 20")},
        {kUtf16Le, fromHex("00d8 4100")}, {kUtf16Le, fromHex("4100 00dc")},
    };
    for (const auto& [from, text] : cases) {
        const bool fromGb = from == kGb18030;
        const Command ignoring = python("import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode("
                                        "sys.argv[1], 'surrogatepass' if sys.argv[1] == 'utf-16-le' else 'ignore')"
                                        ".encode(sys.argv[2], 'ignore'))",
                                        {fromGb ? "gb18030" : "utf-16-le", fromGb ? "utf-16-le" : "gb18030"});
        DataBuffer out;
        EXPECT_FALSE(EncodingConvert().convert(from, fromGb ? kUtf16Le : kGb18030, asBytes(text), out))
            << toHex(asBytes(text));
        EXPECT_EQ(toHex(out.view()), toHex(asBytes(outputOf(ignoring, text))));
    }
}

TEST(Gb18030, ConvertsByItsNames) {
    const std::string text = "中文 € ḿ 😀";
    const std::string gb =
        outputOf(python("import sys; sys.stdout.buffer.write(sys.stdin.read().encode('gb18030'))"), text);
    const auto byNames = [](const char* from, const char* to, std::string_view input) {
        DataBuffer out;
        return EncodingConvert().convertByNames(from, to, asBytes(input), out) ? std::string(out.text()) : "failed";
    };
    for (const char* name : {"gb18030", "GB18030-2000", "cp54936"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CharsetNaming::charsetNameToCodePage(name), kGb18030);
        EXPECT_EQ(byNames(name, "utf-8", gb), text);
        EXPECT_TRUE(byNames("utf-8", name, text) == gb);
    }
}

TEST(Gb18030, ConvertsLongTextOfFourByteCodes) {
    // Longer than a block of the converter, and with a character at its end that takes two units.
    const std::string text = repeated("Þ€ḿ", 3000) + "😀";
    const std::string gb =
        outputOf(python("import sys; sys.stdout.buffer.write(sys.stdin.read().encode('gb18030'))"), text);
    EXPECT_TRUE(converted(kUtf8, kGb18030, text) == gb);
    EXPECT_TRUE(converted(kGb18030, kUtf8, gb) == text);
    EXPECT_TRUE(converted(kUtf16Le, kGb18030, converted(kUtf8, kUtf16Le, text)) == gb);
}

} // namespace
} // namespace Zandrel
