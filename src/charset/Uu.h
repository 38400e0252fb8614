#pragma once

#include <string>
#include <vector>

namespace Zandrel {

class DataBuffer;
class StringBuffer;

template <class T>
class ExtPtrArray;

/// Reads uuencoded blocks, and writes their data lines.
///
/// A block starts with the line "begin MODE NAME" and runs to a line that counts no bytes, an empty line, an "end" line
/// or the end of the text. Damaged data lines are not reported. A name is handed over as it stands, so check it before
/// using it as a path.
class Uu {
public:
    /// The name of the block that was decoded last; empty after a failure.
    const char* getFileName() const { return m_fileName.c_str(); }

    /// Appends the bytes of the first block. False when there is no begin line, or the first one is malformed.
    [[nodiscard]] bool decodeText(const char* text, DataBuffer& out);
    [[nodiscard]] bool decode(const StringBuffer& text, DataBuffer& out);

    /// As `decodeText`, but replaces the content of `out` and gives the name in `name`.
    [[nodiscard]] static bool decodeBlockAt(const char* position, DataBuffer& out, StringBuffer& name);

    /// Appends the bytes and the name of every block, and gives their number. Here a begin line may start anywhere in
    /// a line, and ends the block before it.
    static std::size_t decodeAll(const StringBuffer& text, ExtPtrArray<DataBuffer>& data,
                                 ExtPtrArray<StringBuffer>& names);

    /// Appends a pointer to each "begin " in `text`, and gives their number.
    static std::size_t countBegins(const char* text, std::vector<const char*>& positions);

    /// Appends data lines of up to 45 bytes, each ended by LF, and none of the lines that frame a block.
    static void encodeLines(const DataBuffer& data, StringBuffer& out);

private:
    std::string m_fileName;
};

} // namespace Zandrel
