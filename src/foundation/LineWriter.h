#pragma once

#include "platform/File.h"

#include <string>
#include <string_view>

namespace Zandrel {

class XString;

/// Writes a text file line by line, with CR LF for every LF. A failure is reported by `close`, which must be called.
class LineWriter {
public:
    LineWriter(const XString& path, platform::File::Mode mode);

    bool isOpen() const { return m_file.isOpen(); }

    /// Writes `line` up to its first NUL, and a line end.
    void writeLine(std::string_view line);

    /// True when the file was opened and every line reached it.
    [[nodiscard]] bool close();

private:
    void flush();

    platform::File m_file;
    bool m_intact;
    std::string m_pending;
};

} // namespace Zandrel
