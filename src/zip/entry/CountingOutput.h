#pragma once

#include "base/Output.h"

#include <limits>

namespace Zandrel {

/// Counts the bytes that it passes on to a borrowed output, or without one throws away.
class CountingOutput final : public Output {
public:
    static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

    /// A write that would go beyond `limit` bytes in all is counted, but fails.
    explicit CountingOutput(Output* target = nullptr, std::uint64_t limit = kNoLimit)
        : m_target(target), m_limit(limit) {}

    [[nodiscard]] std::size_t write(ByteView data) override {
        m_count += data.size();
        if (isOverLimit())
            return 0;
        return m_target ? m_target->write(data) : data.size();
    }

    std::uint64_t tell() const override { return m_count; }
    bool isOverLimit() const { return m_count > m_limit; }

private:
    Output* m_target;
    std::uint64_t m_limit;
    std::uint64_t m_count = 0;
};

} // namespace Zandrel
