#include "compress/pipeline/PipelineHelp.h"

#include "base/FixedMemorySink.h"
#include "base/MemoryDataSource.h"
#include "base/NullDataSink.h"
#include "base/OutputDataBuffer.h"
#include "compress/InflateState2.h"
#include "compress/pipeline/DataPipeline.h"
#include "compress/pipeline/DeflateProcessor.h"
#include "compress/pipeline/ZipCrcProcessor.h"
#include "compress/pipeline/ZipDecodeProcessor.h"
#include "foundation/FileDataSink.h"
#include "foundation/FileDataSource.h"

namespace Zandrel {
namespace {

constexpr std::size_t kInputBufferSize = 60'000;

enum class Progress { Reported, Silent };

/// The two ends of a transfer through one stage.
struct Transfer {
    DataSource& source;
    DataSink& sink;
    ProgressMonitor* monitor;
    Progress progress = Progress::Reported;

    bool runThrough(FlowProcessor& stage) const {
        stage.setSource(&source);
        stage.setSink(&sink);
        stage.allocInputBuffer(kInputBufferSize);
        if (progress == Progress::Reported)
            stage.setProgressMonitor(monitor);
        DataPipeline pipeline;
        pipeline.addProcessor(&stage);
        return pipeline.run(monitor);
    }

    bool runThrough(CrcProcessor& stage, std::uint32_t& crc, std::uint64_t& written, std::uint64_t& read) const {
        const bool done = runThrough(stage);
        crc = done ? stage.getCrc() : 0;
        written = done ? stage.getNumBytesOut() : 0;
        read = done ? stage.getNumBytesIn() : 0;
        return done;
    }

    bool copy(std::uint32_t& crc, std::uint64_t& written) const {
        CrcProcessor stage;
        std::uint64_t read = 0;
        return runThrough(stage, crc, written, read);
    }

    bool encrypt(const ZipCryptParams& params, std::uint32_t& crc, std::uint64_t& written, std::uint64_t& read) const {
        ZipCrcProcessor stage;
        stage.copyFrom(params);
        return runThrough(stage, crc, written, read);
    }

    bool decode(PwdProtect& cipher) const {
        ZipDecodeProcessor stage;
        stage.setPwdProtect(&cipher);
        return runThrough(stage);
    }
};

} // namespace

bool PipelineHelp::deflateSourceToOutput(DataSource& source, Output& out, std::uint32_t& crc, std::uint64_t& compressed,
                                         std::uint64_t& uncompressed, int level) const {
    DeflateProcessor stage(level);
    stage.copyFrom(*this);
    FileDataSink sink(out);
    return Transfer{source, sink, m_monitor}.runThrough(stage, crc, compressed, uncompressed);
}

bool PipelineHelp::deflateHandleToOutput(platform::File& file, Output& out, std::uint32_t& crc,
                                         std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const {
    FileDataSource source(file);
    return file && deflateSourceToOutput(source, out, crc, compressed, uncompressed, level);
}

bool PipelineHelp::deflateMemoryToOutput(ByteView data, Output& out, std::uint32_t& crc, std::uint64_t& compressed,
                                         std::uint64_t& uncompressed, int level) const {
    MemoryDataSource source(data);
    return deflateSourceToOutput(source, out, crc, compressed, uncompressed, level);
}

bool PipelineHelp::deflateHandleToBuffer(platform::File& file, DataBuffer& out, std::uint32_t& crc,
                                         std::uint64_t& compressed, std::uint64_t& uncompressed, int level) const {
    OutputDataBuffer output(&out);
    return deflateHandleToOutput(file, output, crc, compressed, uncompressed, level);
}

bool PipelineHelp::deflateMemoryToBuffer(ByteView data, DataBuffer& out, std::uint32_t& crc, std::uint64_t& compressed,
                                         std::uint64_t& uncompressed, int level) const {
    OutputDataBuffer output(&out);
    return deflateMemoryToOutput(data, output, crc, compressed, uncompressed, level);
}

bool PipelineHelp::copySourceToOutput(DataSource& source, Output& out, std::uint32_t& crc,
                                      std::uint64_t& written) const {
    FileDataSink sink(out);
    return Transfer{source, sink, m_monitor}.copy(crc, written);
}

bool PipelineHelp::copyHandleToOutput(platform::File& file, Output& out, std::uint32_t& crc,
                                      std::uint64_t& written) const {
    FileDataSource source(file);
    return file && copySourceToOutput(source, out, crc, written);
}

bool PipelineHelp::copyMemoryToOutput(ByteView data, Output& out, std::uint32_t& crc) const {
    MemoryDataSource source(data);
    std::uint64_t written = 0;
    return copySourceToOutput(source, out, crc, written);
}

bool PipelineHelp::copyHandleToBuffer(platform::File& file, DataBuffer& out, std::uint32_t& crc,
                                      std::uint64_t& written) const {
    OutputDataBuffer output(&out);
    return copyHandleToOutput(file, output, crc, written);
}

bool PipelineHelp::copyMemoryToBuffer(ByteView data, DataBuffer& out, std::uint32_t& crc) const {
    OutputDataBuffer output(&out);
    return copyMemoryToOutput(data, output, crc);
}

bool PipelineHelp::crcOfSource(DataSource& source, std::uint32_t& crc) const {
    NullDataSink sink;
    std::uint64_t size = 0;
    return Transfer{source, sink, m_monitor, Progress::Silent}.copy(crc, size);
}

bool PipelineHelp::crcOfHandle(platform::File& file, std::uint32_t& crc) const {
    FileDataSource source(file);
    return file && crcOfSource(source, crc);
}

bool PipelineHelp::crcOfMemory(ByteView data, std::uint32_t& crc) const {
    MemoryDataSource source(data);
    return crcOfSource(source, crc);
}

bool PipelineHelp::inflateSourceToOutput(DataSource& source, Output& out) const {
    FileDataSink sink(out);
    sink.setProgressMonitor(m_monitor);
    return InflateState2(sink).inflateSource(source);
}

bool PipelineHelp::inflateMemoryToOutput(ByteView data, Output& out) const {
    FileDataSink sink(out);
    sink.setProgressMonitor(m_monitor);
    return InflateState2(sink).inflateBuffer(data);
}

bool PipelineHelp::inflateMemoryToBuffer(ByteView data, DataBuffer& out) const {
    OutputDataBuffer output(&out);
    return inflateMemoryToOutput(data, output);
}

bool PipelineHelp::decodeSourceToOutput(DataSource& source, Output& out, PwdProtect& cipher) const {
    FileDataSink sink(out);
    return Transfer{source, sink, m_monitor, Progress::Silent}.decode(cipher);
}

bool PipelineHelp::decodeHandleToOutput(platform::File& file, Output& out, PwdProtect& cipher) const {
    FileDataSource source(file);
    FileDataSink sink(out);
    return file && Transfer{source, sink, m_monitor}.decode(cipher);
}

bool PipelineHelp::decodeMemoryToOutput(ByteView data, Output& out, PwdProtect& cipher) const {
    MemoryDataSource source(data);
    FileDataSink sink(out);
    return Transfer{source, sink, m_monitor}.decode(cipher);
}

bool PipelineHelp::decodeMemoryToMemory(ByteView data, ByteSpan target, PwdProtect& cipher) const {
    MemoryDataSource source(data);
    FixedMemorySink sink;
    sink.setBuffer(target);
    return Transfer{source, sink, m_monitor}.decode(cipher);
}

bool PipelineHelp::encryptSourceToOutput(DataSource& source, Output& out, std::uint32_t& crc, std::uint64_t& written,
                                         std::uint64_t& read, const ZipCryptParams& params) const {
    FileDataSink sink(out);
    return Transfer{source, sink, m_monitor}.encrypt(params, crc, written, read);
}

bool PipelineHelp::encryptHandleToOutput(platform::File& file, Output& out, std::uint32_t& crc,
                                         const ZipCryptParams& params) const {
    FileDataSource source(file);
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    return file && encryptSourceToOutput(source, out, crc, written, read, params);
}

bool PipelineHelp::encryptMemoryToMemory(ByteView data, ByteSpan target, std::uint32_t& crc,
                                         const ZipCryptParams& params) const {
    MemoryDataSource source(data);
    FixedMemorySink sink;
    sink.setBuffer(target);
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    return Transfer{source, sink, m_monitor}.encrypt(params, crc, written, read);
}

} // namespace Zandrel
