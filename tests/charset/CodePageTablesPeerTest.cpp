#include "charset/CodePageTables.h"
#include "support/Process.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

enum class Peer { Iconv, Icu, Perl, Python, Recode };

struct Comparison {
    int codePage;
    Peer peer;
    const char* name;
    const char* knownDifferences = ""; ///< the codes that the peer reads or writes in another way
    bool peerCanWrite = true;
};

/// Leaves out what it cannot convert, and keeps the NULs that part the questions.
test::Command converter(Peer peer, const std::string& from, const std::string& to) {
    if (peer == Peer::Iconv)
        return {"iconv", "-cs", "-f", from, "-t", to};
    if (peer == Peer::Icu)
        return {"uconv", "--callback", "skip", "-f", from, "-t", to};
    if (peer == Peer::Recode) // The slashes keep it from rewriting line ends, and it gives U+FFFD for an unmapped byte.
        return {"sh", "-c", "recode --force " + from + "/.." + to + R"(/ | LC_ALL=C sed 's/\xEF\xBF\xBD//g')"};
    if (peer == Peer::Python)
        return test::python(
            "import sys; texts = sys.stdin.buffer.read().split(b'\\0'); sys.stdout.buffer.write("
            "b'\\0'.join(t.decode(sys.argv[1], 'ignore').encode(sys.argv[2], 'ignore') for t in texts))",
            {from, to});
    return {"perl", "-MEncode", "-0", "-lpe",
            "$_ = encode('" + to + "', decode('" + from + "', $_, Encode::FB_QUIET), Encode::FB_QUIET)"};
}

std::vector<std::string> ask(const test::Command& command, const std::vector<std::string>& questions) {
    std::string input;
    for (const std::string& question : questions)
        input.append(question).push_back('\0');
    std::vector<std::string> answers(1);
    for (const char c : test::run(command, input).output) {
        if (c == '\0')
            answers.emplace_back();
        else
            answers.back() += c;
    }
    answers.pop_back();
    if (answers.size() != questions.size())
        throw std::runtime_error("incomplete answer from " + testing::PrintToString(command));
    return answers;
}

std::string bytesOf(unsigned code) {
    if (code > 0xFF)
        return {static_cast<char>(code >> 8), static_cast<char>(code)};
    return std::string(code == 0 ? 0 : 1, static_cast<char>(code));
}

std::string utf8Of(char16_t unit) {
    const auto trail = [&](int shift) { return static_cast<char>(0x80 | (unit >> shift & 0x3F)); };
    if (unit < 0x80)
        return bytesOf(unit);
    if (unit < 0x800)
        return {static_cast<char>(0xC0 | unit >> 6), trail(0)};
    return {static_cast<char>(0xE0 | unit >> 12), trail(6), trail(0)};
}

/// Every byte, and every pair behind a byte that is no character by itself.
std::vector<unsigned> possibleCodes(const UnicodeLookup& table) {
    std::vector<unsigned> codes;
    for (unsigned byte = 1; byte <= 0xFF; ++byte)
        codes.push_back(byte);
    for (unsigned lead = 0x81; table.isMultiByte() && lead < 0xFF; ++lead) {
        for (unsigned trail = 0x30; table.units[lead] == 0 && trail < 0xFF; ++trail)
            codes.push_back(lead << 8 | trail);
    }
    return codes;
}

/// Gathers the codes that differ into ranges, each of which ends at a character that both sides agree on.
class Differences {
public:
    void add(unsigned code) {
        if (!m_open)
            m_ranges.emplace_back(code, code);
        m_ranges.back().second = code;
        m_open = true;
    }

    void endRange() { m_open = false; }

    std::string text() const {
        std::string text;
        for (const auto& [first, last] : m_ranges) {
            text += (text.empty() ? "" : " ") + test::toHex(bytesOf(first));
            if (last != first)
                text += "-" + test::toHex(bytesOf(last));
        }
        return text;
    }

private:
    std::vector<std::pair<unsigned, unsigned>> m_ranges;
    bool m_open = false;
};

std::string differencesOf(const Comparison& comparison) {
    const UnicodeLookup& toUnicode = *CodePageTables::loadToUnicodeTable(comparison.codePage);
    const CodeLookup& fromUnicode = *CodePageTables::loadFromUnicodeTable(comparison.codePage);
    const std::vector<unsigned> codes = possibleCodes(toUnicode);
    std::vector<std::string> bytes, weRead, weWrite;
    for (const unsigned code : codes) {
        const char16_t unit = code > 0xFF ? toUnicode.pairUnits[code] : toUnicode.units[code];
        bytes.push_back(bytesOf(code));
        weRead.push_back(utf8Of(unit));
        weWrite.push_back(bytesOf(fromUnicode.codes[unit]));
    }
    const auto peerReads = ask(converter(comparison.peer, comparison.name, "UTF-8"), bytes);
    const auto peerWrites =
        comparison.peerCanWrite ? ask(converter(comparison.peer, "UTF-8", comparison.name), weRead) : weWrite;

    Differences differences;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Of a pair that it does not know, a peer may still read the trail byte, whose own answer has that index.
        const bool readsTrailOnly = codes[i] > 0xFF && peerReads[i] == peerReads[(codes[i] & 0xFF) - 1];
        if (weRead[i] != (readsTrailOnly ? "" : peerReads[i]) || weWrite[i] != peerWrites[i])
            differences.add(codes[i]);
        else if (!weRead[i].empty())
            differences.endRange();
    }
    return differences.text();
}

void expectOnlyKnownDifferences(std::initializer_list<Comparison> comparisons) {
    for (const Comparison& comparison : comparisons)
        EXPECT_EQ(differencesOf(comparison), comparison.knownDifferences) << "page " << comparison.codePage;
}

// No page meets the converter that it was generated from. No second converter is at hand for 20261 and 20269,
// and 10001 and 20924 are our own approximations.

TEST(CodePageTablesPeer, IsoAndWindowsPagesAgree) {
    expectOnlyKnownDifferences({
        {708, Peer::Iconv, "ASMO-708"},
        {874, Peer::Iconv, "CP874"},
        {1250, Peer::Iconv, "CP1250"},
        {1251, Peer::Iconv, "CP1251"},
        {1252, Peer::Iconv, "CP1252"},
        {1253, Peer::Iconv, "CP1253"},
        {1254, Peer::Iconv, "CP1254"},
        {1255, Peer::Iconv, "CP1255"},
        {1256, Peer::Iconv, "CP1256"},
        {1257, Peer::Iconv, "CP1257"},
        {1258, Peer::Iconv, "CP1258"},
        {20127, Peer::Iconv, "US-ASCII"},
        {20866, Peer::Iconv, "KOI8-R"},
        {21866, Peer::Iconv, "KOI8-U"},
        {28591, Peer::Iconv, "ISO-8859-1", "80"}, // the euro, here and below
        {28592, Peer::Iconv, "ISO-8859-2", "80"},
        {28593, Peer::Iconv, "ISO-8859-3", "80"},
        {28594, Peer::Iconv, "ISO-8859-4", "80"},
        {28595, Peer::Iconv, "ISO-8859-5", "80"},
        {28596, Peer::Iconv, "ISO-8859-6", "80"},
        {28597, Peer::Iconv, "ISO-8859-7", "80"}, // unmapped
        {28598, Peer::Iconv, "ISO-8859-8", "80"},
        {28599, Peer::Iconv, "ISO-8859-9", "80"},
        {28600, Peer::Iconv, "ISO-8859-10"},
        {28601, Peer::Iconv, "ISO-8859-11"},
        {28603, Peer::Iconv, "ISO-8859-13"},
        {28605, Peer::Iconv, "ISO-8859-15"},
        {38598, Peer::Iconv, "ISO-8859-8"},
    });
}

TEST(CodePageTablesPeer, Ia5PagesAgree) {
    expectOnlyKnownDifferences({
        {20105, Peer::Recode, "ISO_646.irv"},
        {20106, Peer::Recode, "DIN_66003"},
        {20107, Peer::Recode, "SEN_850200_B"},
        {20108, Peer::Recode, "NS_4551-1"},
    });
}

TEST(CodePageTablesPeer, DosPagesAgree) {
    expectOnlyKnownDifferences({
        {437, Peer::Iconv, "CP437"},
        {720, Peer::Icu, "ibm-720", "1a 1c 7f-81 84 86 8d-90"}, // controls
        {737, Peer::Iconv, "CP737"},
        {775, Peer::Iconv, "CP775"},
        {850, Peer::Iconv, "CP850"},
        {852, Peer::Iconv, "CP852"},
        {855, Peer::Iconv, "CP855"},
        {857, Peer::Iconv, "CP857"},
        {858, Peer::Iconv, "CP858"},
        {860, Peer::Iconv, "CP860"},
        {861, Peer::Iconv, "CP861"},
        {862, Peer::Iconv, "CP862"},
        {863, Peer::Iconv, "CP863"},
        {864, Peer::Iconv, "CP864", "25"}, // ASCII, not the Arabic percent sign
        {865, Peer::Iconv, "CP865"},
        {866, Peer::Iconv, "CP866"},
        {869, Peer::Iconv, "CP869"},
    });
}

TEST(CodePageTablesPeer, EbcdicPagesAgree) {
    expectOnlyKnownDifferences({
        {37, Peer::Iconv, "IBM037"},
        {500, Peer::Iconv, "IBM500"},
        {870, Peer::Iconv, "IBM870", "b0"},
        {875, Peer::Iconv, "IBM875", "6a 74 dd"},
        {1026, Peer::Iconv, "IBM1026", "9d bc"},
        {1047, Peer::Iconv, "IBM1047"},
        {1140, Peer::Iconv, "IBM1140"},
        {1141, Peer::Iconv, "IBM1141"},
        {1142, Peer::Iconv, "IBM1142"},
        {1143, Peer::Iconv, "IBM1143"},
        {1144, Peer::Iconv, "IBM1144"},
        {1145, Peer::Iconv, "IBM1145"},
        {1146, Peer::Iconv, "IBM1146"},
        {1147, Peer::Iconv, "IBM1147"},
        {1148, Peer::Iconv, "IBM1148"},
        {1149, Peer::Iconv, "IBM1149"},
        {20273, Peer::Iconv, "IBM273"},
        {20277, Peer::Iconv, "IBM277"},
        {20278, Peer::Iconv, "IBM278", "71 e0"},
        {20280, Peer::Iconv, "IBM280"},
        {20284, Peer::Iconv, "IBM284"},
        {20285, Peer::Iconv, "IBM285", "a1"},
        {20290, Peer::Iconv, "IBM290", "41-49 51-58 62-6a 70-78 80-a0 a2-c0 d0"}, // half-width kana, lower case
        {20297, Peer::Iconv, "IBM297"},
        {20420, Peer::Iconv, "IBM420", "45"},
        {20423, Peer::Recode, "IBM423"},
        {20424, Peer::Iconv, "IBM424", "78 8f"},
        {20838, Peer::Iconv, "IBM1160", "fe"}, // the peer adds the euro
        {20871, Peer::Iconv, "IBM871", "4a c0"},
        {20880, Peer::Recode, "IBM880"},
        {20905, Peer::Recode, "IBM905"},
        {21025, Peer::Iconv, "IBM1025"},
    });
}

TEST(CodePageTablesPeer, MacintoshPagesAgree) {
    expectOnlyKnownDifferences({
        {10000, Peer::Icu, "macintosh"},
        // The peer knows only the right-to-left twin of each ASCII sign.
        {10004, Peer::Perl, "MacArabic",
         "20-24 26-2b 2d-2f 3a 3c-3e 5b-5f 7b-7d 7f a0-a4 a6-ab ad-af ba bc-be db-df fb-fd"},
        // In 10005 and 10021 the peer loses its place at a character that it cannot write. It lacks the right-to-left
        // twins, and reads some sequences as one character.
        {10005, Peer::Recode, "MacHebrew", "81 a0-a5 a7-bf c2-c5 fb-ff", false},
        {10006, Peer::Icu, "x-mac-greek"},
        {10007, Peer::Icu, "x-mac-cyrillic", "a2 ff"}, // the peer has the later edition
        {10010, Peer::Perl, "MacRomanian", "7f"},      // the peer lacks DEL
        {10017, Peer::Icu, "x-MacUkraine", "ff"},      // the peer has the euro
        {10021, Peer::Recode, "MacThai", "7f 83-8c 8f 92-9c db", false},
        {10029, Peer::Icu, "x-mac-ce"},
        {10079, Peer::Perl, "MacIcelandic", "7f"},
        {10081, Peer::Icu, "x-mac-turkish"},
        {10082, Peer::Perl, "MacCroatian", "7f"},
    });
}

TEST(CodePageTablesPeer, JapanesePagesAgree) {
    expectOnlyKnownDifferences({
        {932, Peer::Iconv, "CP932", "80-a0 fd-ff"}, // the peer lacks these single bytes
        // We have the Windows readings of six symbols, and the vendor extensions.
        {51932, Peer::Python, "euc_jp", "8ee0-8ee2 a1c1-a1c2 a1dd a1f1-a1f2 a2cc ada1-adfc f9a1-fcfe"},
    });
}

TEST(CodePageTablesPeer, ChinesePagesAgree) {
    expectOnlyKnownDifferences({
        {936, Peer::Icu, "windows-936-2000"},
        {950, Peer::Icu, "windows-950-2000"},
        {51936, Peer::Icu, "windows-936-2000"},
    });
}

TEST(CodePageTablesPeer, KoreanPagesAgree) {
    expectOnlyKnownDifferences({
        {949, Peer::Icu, "windows-949-2000"},
        {1361, Peer::Iconv, "JOHAB", "5c d9e8"}, // the peer has the won sign and a later symbol
        {51949, Peer::Python, "euc_kr", "a4d4"}, // the peer starts a composed syllable with the filler
    });
}

} // namespace
} // namespace Zandrel
