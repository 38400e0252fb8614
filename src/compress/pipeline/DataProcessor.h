#pragma once

#include "base/MemoryDataSink.h"
#include "base/ZandrelObject.h"
#include "compress/pipeline/ZipCryptParams.h"

#include <memory>
#include <string>

namespace Zandrel {

class DataSource;

/// One stage of a `DataPipeline`. The first stage reads a source; every other one is the sink of the stage before it,
/// and holds what it is given in a ring. Source and sink are borrowed. This class itself moves nothing.
class DataProcessor : public MemoryDataSink, public ZandrelObject, public ZipCryptParams {
public:
    static constexpr std::size_t kRingSize = 50'000;

    DataProcessor();

    virtual const char* getProcessorType() const { return "nothing"; }

    /// Before and after a run. After a failed run `end` is not called.
    virtual void begin() {}
    virtual void end() {}

    /// Moves one portion onward. False when a read or a write fails; a sink without room is no failure.
    [[nodiscard]] virtual bool process() { return true; }

    /// The bytes passed to the sink in this run.
    virtual std::uint64_t getNumBytesOut() const { return 0; }

    void setSink(DataSink* sink) { m_sink = sink; }

    /// A stage with a source needs an input buffer too.
    void setSource(DataSource* source) { m_source = source; }

    /// True also without a source.
    bool isSourceFinished() const;

    /// Borrows the buffer. Only the source writes to it.
    void setInputBuffer(ByteSpan buffer);
    void allocInputBuffer(std::size_t size);
    void freeInputBuffer() { setInputBuffer({}); }

    /// "processor_1" for the first stage of the process, until it is set.
    const char* getName() const { return m_name.c_str(); }
    void setName(const char* name) { m_name = viewOf(name); }

protected:
    DataSource* source() const { return m_source; }
    DataSink* sink() const { return m_sink; }
    ByteSpan inputBuffer() const { return m_inputBuffer; }

private:
    std::string m_name;
    std::unique_ptr<std::uint8_t[]> m_ownInputBuffer;
    ByteSpan m_inputBuffer;
    DataSource* m_source = nullptr;
    DataSink* m_sink = nullptr;
};

} // namespace Zandrel
