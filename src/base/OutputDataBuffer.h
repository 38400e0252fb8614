#pragma once

#include "base/Output.h"

namespace Zandrel {

class DataBuffer;

/// An output into a borrowed `DataBuffer`, starting at its end. Without a target every operation fails.
class OutputDataBuffer final : public Output {
public:
    explicit OutputDataBuffer(DataBuffer* target);

    [[nodiscard]] bool seekToEnd() override;
    [[nodiscard]] bool seek(std::uint64_t position) override;
    std::uint64_t tell() const override { return m_position; }

    /// `data` must not lie in the target.
    [[nodiscard]] std::size_t write(ByteView data) override;

    DataBuffer* getDataBuffer() const { return m_target; }

private:
    DataBuffer* m_target;
    std::uint64_t m_position;
};

} // namespace Zandrel
