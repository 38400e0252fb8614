// StringBuffer: white space, line ends, replacing and English nouns.

#include "base/Ascii.h"
#include "base/StringBuffer.h"

#include <algorithm>

namespace Zandrel {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

enum class Case { Exact, Ignored };

/// Rebuilds `content` with what `appendReplacement(out, occurrence)` writes for each occurrence of `pattern`.
template <class Replacer>
std::size_t replaceOccurrences(std::string& content, const char* pattern, Case letterCase, Replacer appendReplacement) {
    const std::string_view wanted = viewOf(pattern);
    std::string_view rest = content.c_str();
    const auto findNext = [&] {
        return letterCase == Case::Exact ? rest.find(wanted) : ascii::findNoCase(rest, wanted);
    };
    std::size_t at = findNext();
    if (wanted.empty() || at == kNowhere)
        return 0;

    std::string out;
    out.reserve(rest.size());
    std::size_t count = 0;
    for (; at != kNowhere; at = findNext(), ++count) {
        out.append(rest.substr(0, at));
        appendReplacement(out, rest.substr(at, wanted.size()));
        rest.remove_prefix(at + wanted.size());
    }
    content = std::move(out.append(rest));
    return count;
}

auto writing(std::string_view replacement) {
    return [replacement](std::string& out, std::string_view /*occurrence*/) { out.append(replacement); };
}

/// One way of turning a word's ending into another.
struct EndingRule {
    std::string_view ending;
    std::string_view replacement;
    std::size_t minWordSize = 0;
};

/// The first rule that fits wins; those that change nothing shield their words from the later ones.
constexpr EndingRule kPluralRules[] = {
    {"s", "s"},    {"x", "xes"},  {"z", "zes"},  {"ch", "ches"},  {"sh", "shes"}, {"ay", "ays"}, {"ey", "eys"},
    {"iy", "iys"}, {"oy", "oys"}, {"uy", "uys"}, {"y", "ies", 2}, {"f", "ves"},   {"fe", "ves"}, {"", "s", 1},
};

constexpr EndingRule kSingularRules[] = {
    {"us", "us"},       {"is", "is"},       {"os", "os"},      {"as", "as"},      {"ives", "ive", 5},
    {"oves", "ove", 5}, {"eves", "eve", 5}, {"ves", "f", 4},   {"oss", "oss", 4}, {"ess", "ess", 4},
    {"iss", "iss", 4},  {"ass", "ass", 4},  {"uss", "uss", 4}, {"ies", "y", 4},   {"hes", "h", 4},
    {"xes", "x", 4},    {"izes", "ize"},    {"zes", "z", 4},   {"oes", "oes", 4}, {"s", ""},
};

void applyFirstRule(std::string& word, std::span<const EndingRule> rules) {
    const auto rule = std::find_if(rules.begin(), rules.end(), [&word](const EndingRule& candidate) {
        return word.size() >= candidate.minWordSize && word.ends_with(candidate.ending);
    });
    if (rule != rules.end())
        word.replace(word.size() - rule->ending.size(), rule->ending.size(), rule->replacement);
}

} // namespace

void StringBuffer::trimSpaceTab() {
    setString(ascii::trim(text(), ascii::kBlanks));
}

void StringBuffer::trimWhitespace() {
    setString(ascii::trim(text()));
}

void StringBuffer::trimRight() {
    m_content.resize(ascii::trimRight(text()).size());
}

void StringBuffer::trimPunctuation() {
    setString(ascii::trim(text(), "-*/@'\""));
}

void StringBuffer::collapseWhitespace() {
    replaceAnyOf(ascii::kWhitespace, ' ');
    const auto bothBlank = [](char a, char b) { return a == ' ' && b == ' '; };
    m_content.erase(std::unique(m_content.begin(), m_content.end(), bothBlank), m_content.end());
}

void StringBuffer::toCRLF() {
    removeChar('\r');
    replaceAll("\n", "\r\n");
}

void StringBuffer::toLF() {
    replaceAll("\r\n", "\n");
}

void StringBuffer::indent(char c, std::ptrdiff_t count) {
    if (count <= 0)
        return;
    const std::string margin(count, c);
    replaceOccurrences(content(), "\n", Case::Exact, writing('\n' + margin));
    prepend(margin);
}

bool StringBuffer::replaceFirst(const char* from, const char* to) {
    const std::string_view pattern = viewOf(from);
    const std::string_view before = text();
    const std::size_t at = before.find(pattern);
    if (pattern.empty() || at == kNowhere)
        return false;
    if (to)
        m_content = std::string(before).replace(at, pattern.size(), to);
    return true;
}

std::size_t StringBuffer::replaceAll(const char* from, const char* to) {
    return replaceOccurrences(content(), from, Case::Exact, writing(viewOf(to)));
}

std::size_t StringBuffer::replaceAllWithChar(const char* from, char to) {
    return replaceOccurrences(content(), from, Case::Exact, writing({&to, 1}));
}

std::size_t StringBuffer::replaceAllNoCase(const char* from, const char* to) {
    return replaceOccurrences(content(), from, Case::Ignored, writing(viewOf(to)));
}

std::size_t StringBuffer::removeCharInMatches(const char* pattern, char c) {
    return replaceOccurrences(content(), pattern, Case::Ignored, [c](std::string& out, std::string_view match) {
        std::remove_copy(match.begin(), match.end(), std::back_inserter(out), c);
    });
}

std::size_t StringBuffer::replaceCharInMatches(const char* pattern, char from, char to) {
    return replaceOccurrences(content(), pattern, Case::Ignored, [=](std::string& out, std::string_view match) {
        std::replace_copy(match.begin(), match.end(), std::back_inserter(out), from, to);
    });
}

void StringBuffer::toPlural() {
    applyFirstRule(content(), kPluralRules);
}

void StringBuffer::toSingular() {
    const bool followsDigit = ascii::isDigit(charAt(std::ssize(m_content) - 2));
    const bool isAlways = endsWith("ays") && equalsIgnoreCase("always");
    if (!followsDigit && !isAlways)
        applyFirstRule(content(), kSingularRules);
}

} // namespace Zandrel
