/*
 * Gives coders one interface to a file or a buffer as input, and connects them to a file or a
 * buffer as output. source() picks whichever input was given, and a set m_buffer is what marks the
 * buffer.
 */
#include "compress/CoderInput.h"

#include "base/LogBase.h"
#include "base/OutputDataBuffer.h"
#include "foundation/FileSys.h"
#include "foundation/OutputFile.h"

namespace Zandrel {

// m_fileSource is built from m_file, so m_file must stay declared before it.
CoderInput::CoderInput(const XString& path, LogBase& log)
    : m_log(log), m_file(FileSys::openForRead(path, log)), m_fileSource(m_file) {}

CoderInput::CoderInput(const DataBuffer& data, LogBase& log)
    : m_log(log), m_buffer(&data), m_bufferSource(data.view()) {}

DataSource& CoderInput::source() {
    if (m_buffer)
        return m_bufferSource;
    return m_fileSource;
}

bool CoderInput::codeTo(const XString& path, const Coder& coder) {
    const auto out = isOpen() ? createOutput(path) : nullptr;
    return out && coder(source(), *out) && out->close();
}

bool CoderInput::codeTo(DataBuffer& out, const Coder& coder) {
    // A buffer that grows may move, so one that is being read grows afterwards.
    DataBuffer heldBack;
    OutputDataBuffer output(&out == m_buffer ? &heldBack : &out);
    const bool done = isOpen() && coder(source(), output);
    // Done after a failure too, so what was written stays. heldBack is empty unless the output is
    // the input.
    out.appendBuffer(heldBack);
    return done;
}

std::unique_ptr<OutputFile> CoderInput::createOutput(const XString& path) const {
    if (!m_file.isAt(path.utf8View()))
        return OutputFile::createForWrite(path.getUtf8(), m_log);
    m_log.logError("The output file is the input file");
    return nullptr;
}

} // namespace Zandrel
