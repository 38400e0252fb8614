#include "compress/pipeline/DataProcessor.h"

#include "base/DataSource.h"

#include <atomic>

namespace Zandrel {

DataProcessor::DataProcessor() {
    static std::atomic<std::uint32_t> count;
    m_name = "processor_" + std::to_string(++count);
    setCapacity(kRingSize);
}

bool DataProcessor::isSourceFinished() const {
    return !m_source || m_source->endOfStream();
}

void DataProcessor::setInputBuffer(ByteSpan buffer) {
    m_ownInputBuffer.reset();
    m_inputBuffer = buffer;
}

void DataProcessor::allocInputBuffer(std::size_t size) {
    m_ownInputBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    m_inputBuffer = {m_ownInputBuffer.get(), size};
}

} // namespace Zandrel
