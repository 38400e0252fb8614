#include "foundation/FileDataSink.h"

#include "base/Output.h"

namespace Zandrel {

bool FileDataSink::writeSink(ByteView data) {
    if (!m_output)
        return false;
    if (data.empty())
        return true;
    if (!m_output->writeAll(data)) {
        m_writeError = true;
        m_output = nullptr;
        return false;
    }
    countAccepted(data.size());
    return true;
}

bool FileDataSink::getFreeSpace(std::size_t& room) const {
    room = kAmpleRoom;
    return true;
}

} // namespace Zandrel
