#pragma once

#include "base/LogBase.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Zandrel {

/// Keeps the story of an attempt that a second one may replace, to be told to another log only if it is still wanted.
/// Errors, information and tagged values are kept in their order; nothing else is.
class HeldLog final : public LogBase {
public:
    bool logError(const char* text) override {
        return keep(text, [](LogBase& log, const std::string& kept) { log.logError(kept.c_str()); });
    }
    bool logInfo(const char* text) override {
        return keep(text, [](LogBase& log, const std::string& kept) { log.logInfo(kept.c_str()); });
    }
    bool logData(const char* tag, const char* value) override {
        return tag && keep(value, [tag = std::string(tag)](LogBase& log, const std::string& kept) {
                   log.logData(tag.c_str(), kept.c_str());
               });
    }
    bool logDataLong(const char* tag, std::int64_t value) override {
        return keep(tag, [value](LogBase& log, const std::string& kept) { log.logDataLong(kept.c_str(), value); });
    }

    /// Tells `log` all that is kept, in order.
    void tellTo(LogBase& log) const {
        for (const auto& [text, tell] : m_lines)
            tell(log, text);
    }

private:
    using Teller = std::function<void(LogBase&, const std::string&)>;

    bool keep(const char* text, Teller tell) {
        if (text)
            m_lines.emplace_back(text, std::move(tell));
        return text != nullptr;
    }

    std::vector<std::pair<std::string, Teller>> m_lines;
};

} // namespace Zandrel
