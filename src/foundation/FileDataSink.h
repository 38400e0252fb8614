#pragma once

#include "base/DataSink.h"

namespace Zandrel {

class Output;

/// A sink that writes through a borrowed `Output`. After one short write it refuses everything.
class FileDataSink final : public DataSink {
public:
    FileDataSink() = default;
    explicit FileDataSink(Output& output) : m_output(&output) {}

    /// Without an output every write fails.
    void setOutput(Output* output) { m_output = output; }

    bool hadWriteError() const { return m_writeError; }

    [[nodiscard]] bool writeSink(ByteView data) override;
    bool getFreeSpace(std::size_t& room) const override;

private:
    Output* m_output = nullptr;
    bool m_writeError = false;
};

} // namespace Zandrel
