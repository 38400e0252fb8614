/*
 * Records log calls as `LogEntry2` nodes in one `ErrorLog`, which keeps track of the open context.
 * Text lines pass through `logLine`, and numbers and tick counts are turned into text for
 * `logData`. The renderings clear `out` first, because the nodes only append to it.
 */
#include "base/Logger.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace Zandrel {
namespace {

// Trims before replacing, so blanks at the ends vanish instead of becoming underscores: " my tag "
// gives "my_tag".
std::string normalisedTag(const char* tag) {
    std::string normalised(ascii::trim(viewOf(tag)));
    std::replace(normalised.begin(), normalised.end(), ' ', '_');
    return normalised;
}

} // namespace

void Logger::getXml(StringBuffer& out) const {
    out.clear();
    m_story.visitRoot([&](const LogEntry2& root) { root.toXml(out); });
}

void Logger::getHtml(StringBuffer& out) const {
    out.clear();
    m_story.visitRoot([&](const LogEntry2& root) { root.toHtml(out); });
}

void Logger::getText(StringBuffer& out) const {
    out.clear();
    m_story.visitRoot([&](const LogEntry2& root) { root.toText(out, 0); });
}

bool Logger::logError(const char* text) {
    return logLine(&LogEntry2::setError, text);
}

bool Logger::logInfo(const char* text) {
    return logLine(&LogEntry2::setInfo, text);
}

bool Logger::logRaw(const char* text) {
    return logLine(&LogEntry2::setRaw, text);
}

bool Logger::clearLog() {
    m_story.clear();
    return true;
}

bool Logger::enterContext(const char* name, bool /*flag*/) {
    m_story.enterContext(viewOf(name));
    return true;
}

bool Logger::leaveContext() {
    m_story.leaveContext();
    return true;
}

bool Logger::logData(const char* tag, const char* value) {
    const std::string name = normalisedTag(tag);
    if (name.empty() || !value)
        return false;
    LogEntry2 entry;
    entry.setTagValue(name, value);
    m_story.append(std::move(entry));
    return true;
}

bool Logger::logDataLong(const char* tag, std::int64_t value) {
    return logData(tag, std::to_string(value).c_str());
}

void Logger::logTickCount(const char* tag) {
    // Keeps the low 32 bits, so the value starts again from zero after about 49.7 days and never
    // needs more than eight hexadecimal digits.
    const auto ticks = static_cast<std::uint32_t>(platform::Clock::tickCount());
    std::array<char, 2 * sizeof ticks + 1> digits{};
    // The end given to `to_chars` leaves out the last element, which stays zero and terminates the
    // string.
    std::to_chars(digits.data(), &digits.back(), ticks, 16);
    logData(tag, digits.data());
}

// The member pointer selects the kind of entry. A null text adds nothing but still gives true,
// whereas `logData` gives false for a null value.
bool Logger::logLine(void (LogEntry2::*setText)(std::string_view), const char* text) {
    if (text) {
        LogEntry2 entry;
        (entry.*setText)(text);
        m_story.append(std::move(entry));
    }
    return true;
}

} // namespace Zandrel
