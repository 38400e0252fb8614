#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zandrel {

class DataProcessor;
class ProgressMonitor;

/// Pumps data through a chain of stages, in passes, until the first has no more input and none holds anything.
class DataPipeline {
public:
    DataPipeline();

    /// "DataPipeline_1" for the first pipeline of the process, until it is set.
    const char* getName() const { return m_name.c_str(); }
    void setName(const char* name);

    /// Appends a borrowed stage; null is ignored. The caller chains the stages, with `DataProcessor::setSink`.
    void addProcessor(DataProcessor* stage);

    /// `monitor` may be null. False as soon as a stage fails or the monitor asks to stop; also when there are no
    /// stages, or the data stand still for good, as before a sink that is full.
    [[nodiscard]] bool run(ProgressMonitor* monitor);

private:
    enum class Pass { Failed, Unfinished, Finished };

    bool pump(const ProgressMonitor* monitor);
    Pass runPass(const ProgressMonitor* monitor);
    std::uint64_t bytesMoved() const;

    std::vector<DataProcessor*> m_stages;
    std::string m_name;
};

} // namespace Zandrel
