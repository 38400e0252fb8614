#include "compress/pipeline/DataPipeline.h"

#include "compress/pipeline/DataProcessor.h"

#include <atomic>

namespace Zandrel {
namespace {

/// A source or sink may need a few calls to get going again, but nobody else will come and empty a full one.
constexpr unsigned kMaxIdlePasses = 1000;

} // namespace

DataPipeline::DataPipeline() {
    static std::atomic<std::uint32_t> count;
    m_name = "DataPipeline_" + std::to_string(++count);
}

void DataPipeline::setName(const char* name) {
    m_name = viewOf(name);
}

void DataPipeline::addProcessor(DataProcessor* stage) {
    if (stage)
        m_stages.push_back(stage);
}

bool DataPipeline::run(ProgressMonitor* monitor) {
    for (DataProcessor* stage : m_stages)
        stage->begin();
    if (m_stages.empty() || !pump(monitor))
        return false;
    for (DataProcessor* stage : m_stages)
        stage->end();
    return true;
}

bool DataPipeline::pump(const ProgressMonitor* monitor) {
    for (unsigned idlePasses = 0; idlePasses < kMaxIdlePasses;) {
        const std::uint64_t movedBefore = bytesMoved();
        if (const Pass pass = runPass(monitor); pass != Pass::Unfinished)
            return pass == Pass::Finished;
        idlePasses = bytesMoved() == movedBefore ? idlePasses + 1 : 0;
    }
    return false;
}

DataPipeline::Pass DataPipeline::runPass(const ProgressMonitor* monitor) {
    std::size_t pending = 0;
    for (DataProcessor* stage : m_stages) {
        if (!stage->process() || (monitor && monitor->abortRequested()))
            return Pass::Failed;
        pending += stage->getNumPending();
    }
    return pending == 0 && m_stages.front()->isSourceFinished() ? Pass::Finished : Pass::Unfinished;
}

std::uint64_t DataPipeline::bytesMoved() const {
    std::uint64_t total = 0;
    for (const DataProcessor* stage : m_stages)
        total += stage->getByteCount() + stage->getNumBytesOut();
    return total;
}

} // namespace Zandrel
