#pragma once

#include "base/LogBase.h"

#include <string>
#include <utility>
#include <vector>

namespace Zandrel::test {

/// A log that keeps flat lines, to be matched in order: "error: text", "info: text" and "tag=value".
class LineLog final : public LogBase {
public:
    bool logError(const char* text) override { return add("error: ", text); }
    bool logInfo(const char* text) override { return add("info: ", text); }
    bool logData(const char* tag, const char* value) override { return add(std::string(tag) + '=', value); }
    bool logDataLong(const char* tag, std::int64_t value) override {
        return logData(tag, std::to_string(value).c_str());
    }

    /// The lines since the last call.
    std::vector<std::string> take() { return std::exchange(m_lines, {}); }

private:
    bool add(const std::string& label, const char* text) {
        if (text)
            m_lines.push_back(label + text);
        return true;
    }

    std::vector<std::string> m_lines;
};

} // namespace Zandrel::test
