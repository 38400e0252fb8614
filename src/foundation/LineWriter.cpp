#include "foundation/LineWriter.h"

#include "foundation/XString.h"

namespace Zandrel {
namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

} // namespace

LineWriter::LineWriter(const XString& path, platform::File::Mode mode)
    : m_file(platform::File::open(path.utf8View(), mode)), m_intact(m_file.isOpen()) {}

void LineWriter::writeLine(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    for (std::size_t start = 0, end = 0; start <= line.size(); start = end + 1) {
        end = std::min(line.find('\n', start), line.size());
        m_pending.append(line.substr(start, end - start)).append("\r\n");
    }
    if (m_pending.size() >= kFlushSize)
        flush();
}

bool LineWriter::close() {
    flush();
    return m_file.close() && m_intact;
}

void LineWriter::flush() {
    m_intact = m_intact && m_file.write(asBytes(m_pending));
    m_pending.clear();
}

} // namespace Zandrel
