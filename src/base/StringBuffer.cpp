#include "base/StringBuffer.h"

#include "base/Ascii.h"
#include "base/CString.h"
#include "base/Numbers.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <charconv>

namespace Zandrel {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

/// Room for any 64-bit integer, its sign and a terminator.
using DecimalText = std::array<char, 21>;

std::string_view writeDecimal(std::int64_t value, DecimalText& out) {
    char* end = std::to_chars(out.data(), &out.back(), value).ptr;
    *end = '\0';
    return {out.data(), end};
}

constexpr unsigned char kFirstLatin1Upper = 192;
constexpr unsigned char kFirstLatin1Lower = 224;
constexpr int kCaseDistance = kFirstLatin1Lower - kFirstLatin1Upper;

char latin1Lower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    const bool isUpper = byte >= kFirstLatin1Upper && byte < kFirstLatin1Lower;
    return isUpper ? static_cast<char>(byte + kCaseDistance) : ascii::toLower(c);
}

char latin1Upper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= kFirstLatin1Lower ? static_cast<char>(byte - kCaseDistance) : ascii::toUpper(c);
}

} // namespace

void StringBuffer::appendCharN(char c, std::ptrdiff_t count) {
    if (count > 0)
        content().append(count, c);
}

void StringBuffer::appendInt(std::int64_t value) {
    DecimalText digits;
    append(writeDecimal(value, digits));
}

void StringBuffer::appendHexBytes(ByteView bytes) {
    const std::string digits = ascii::toHex(asText(bytes), ascii::kUpperHexDigits);
    for (std::size_t count = 1; count <= bytes.size(); ++count) {
        content().append(digits, 2 * (count - 1), 2);
        if (count % 2 == 0)
            appendChar(' ');
        if (count % 16 == 0)
            appendChar('\n');
    }
}

void StringBuffer::appendHexDump(ByteView bytes) {
    const std::string digits = ascii::toHex(asText(bytes), ascii::kLowerHexDigits);
    for (std::size_t at = 0; at < digits.size(); at += 2)
        content().append(digits, at, 2).push_back(' ');
}

void StringBuffer::appendWindowsErrorText(int code) {
    const std::string message = platform::errorText(code);
    if (message.empty())
        return;
    append(message);
    trimWhitespace();
}

void StringBuffer::appendLastErrorText() {
    appendWindowsErrorText(platform::lastErrorCode());
}

void StringBuffer::setFromSb(const StringBuffer& other) {
    if (this != &other)
        setString(other.text());
}

void StringBuffer::ensureRoom(std::ptrdiff_t count) {
    if (count > 0)
        content().reserve(getSize() + count);
}

std::string StringBuffer::copyBuffer() const {
    std::string copy(text());
    copy.resize(getSize());
    return copy;
}

bool StringBuffer::equalsIgnoreCase(const char* other) const {
    return cstr_stricmp(content().c_str(), other) == 0;
}

bool StringBuffer::equalsIgnoreCaseSb(const StringBuffer& other) const {
    return getSize() == other.getSize() && equalsIgnoreCase(other.content().c_str());
}

bool StringBuffer::contains(const char* pattern) const {
    return pattern && cstr_strstr(content().c_str(), pattern);
}

bool StringBuffer::containsNoCase(const char* pattern) const {
    return cstr_findNoCase(content().c_str(), pattern) != nullptr;
}

bool StringBuffer::containsChar(char c) const {
    return cstr_strchr(content().c_str(), c) != nullptr;
}

bool StringBuffer::wildcardMatch(const char* pattern, bool caseSensitive) const {
    return cstr_wildcardMatch(content().c_str(), pattern, caseSensitive);
}

std::size_t StringBuffer::countChar(char c) const {
    return std::count(content().begin(), content().end(), c);
}

bool StringBuffer::is7bit() const {
    return ascii::is7bit(view());
}

bool StringBuffer::hasNoLowerCase() const {
    return std::none_of(content().begin(), content().end(), ascii::isLower);
}

void StringBuffer::toLowerCase() {
    for (char& c : std::span(pCharAt(0), text().size()))
        c = latin1Lower(c);
}

void StringBuffer::toUpperCase() {
    for (char& c : std::span(pCharAt(0), text().size()))
        c = latin1Upper(c);
}

void StringBuffer::capitalizeWords() {
    bool startsWord = true;
    for (char& c : std::span(pCharAt(0), text().size())) {
        if (startsWord)
            c = latin1Upper(c);
        startsWord = ascii::isBlank(c) || c == '\n' || c == '-';
    }
}

int StringBuffer::intValue() const {
    return leadingInt(view());
}

double StringBuffer::doubleValue() const {
    return leadingDouble(view());
}

int StringBuffer::parseHex(const char* digits) {
    return leadingHex(viewOf(digits));
}

const char* StringBuffer::formatInt(std::int64_t value) {
    thread_local DecimalText digits;
    return writeDecimal(value, digits).data();
}

void StringBuffer::removeChunk(std::ptrdiff_t start, std::ptrdiff_t count) {
    if (start >= 0 && count > 0 && count <= std::ssize(content()) - start)
        m_content.erase(start, count);
}

void StringBuffer::shorten(std::ptrdiff_t count) {
    if (count > 0)
        content().resize(getSize() - std::min<std::size_t>(count, getSize()));
}

void StringBuffer::removeCharFrom(char c, std::ptrdiff_t start) {
    if (start >= 0 && start < std::ssize(content()))
        m_content.erase(std::remove(m_content.begin() + start, m_content.end(), c), m_content.end());
}

void StringBuffer::chopAtChar(char c) {
    if (const std::size_t at = view().find(c); at != kNowhere)
        m_content.resize(at);
}

void StringBuffer::removeUpToChar(char c, bool dropChar) {
    if (const std::size_t at = view().find(c); at != kNowhere)
        m_content.erase(0, dropChar ? at + 1 : at);
}

void StringBuffer::truncateAtLastChar(char c, bool dropChar) {
    if (const std::size_t at = view().rfind(c); at != kNowhere)
        m_content.resize(dropChar ? at : at + 1);
}

void StringBuffer::replaceChar(char from, char to) {
    std::replace(content().begin(), content().end(), from, to);
}

void StringBuffer::replaceAnyOf(std::string_view set, char to) {
    const ascii::ByteSet members(set);
    std::replace_if(
        content().begin(), content().end(), [&members](char c) { return members.contains(c); }, to);
}

void StringBuffer::removeControlChars() {
    std::erase_if(content(), [](char c) { return static_cast<unsigned char>(c) < ' ' && !ascii::isWhitespace(c); });
}

void StringBuffer::stripDirectory() {
    if (const std::size_t at = view().find_last_of("/\\"); at != kNowhere)
        m_content.erase(0, at + 1);
}

} // namespace Zandrel
