#pragma once

#include "base/StringBuffer.h"
#include "platform/File.h"

#include <functional>

namespace Zandrel {

/// Reads a file of any size line by line, however long the lines.
class LineReader {
public:
    explicit LineReader(const char* ansiPath);

    bool isOpen() const { return m_file.isOpen(); }

    /// Lends each line to `visit`, trimmed of white space. False when the file could not be opened or read to its end.
    [[nodiscard]] bool forEachLine(const std::function<void(StringBuffer&)>& visit);

private:
    platform::File m_file;
};

} // namespace Zandrel
