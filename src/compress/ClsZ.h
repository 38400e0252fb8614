#pragma once

#include "foundation/ClsBase.h"

namespace Zandrel {

class DataBuffer;
class DataSource;
class Output;

/// Compresses and expands files and buffers in the .Z format of Unix `compress`.
///
/// An output file is replaced, unless it is the input, which is refused; an output buffer is appended to.
/// After a failure the output keeps what had been written.
class ClsZ : public ClsBase {
public:
    [[nodiscard]] bool CompressFile(const XString& inPath, const XString& outPath);
    [[nodiscard]] bool CompressFileToMem(const XString& inPath, DataBuffer& out);
    [[nodiscard]] bool CompressMemToFile(const DataBuffer& in, const XString& outPath);
    [[nodiscard]] bool CompressMemory(const DataBuffer& in, DataBuffer& out);

    [[nodiscard]] bool UncompressFile(const XString& inPath, const XString& outPath);
    [[nodiscard]] bool UncompressFileToMem(const XString& inPath, DataBuffer& out);
    [[nodiscard]] bool UncompressMemToFile(const DataBuffer& in, const XString& outPath);
    [[nodiscard]] bool UncompressMemory(const DataBuffer& in, DataBuffer& out);

    /// For data without the two magic bytes. These leave the log as it is.
    [[nodiscard]] static bool CompressFileNoMagic(const XString& inPath, const XString& outPath);
    [[nodiscard]] static bool UncompressFileNoMagic(const XString& inPath, const XString& outPath);

    [[nodiscard]] static bool compressStream(DataSource& in, Output& out, bool withMagic);
    [[nodiscard]] static bool expandStream(DataSource& in, Output& out, bool withMagic);

private:
    /// Each end is a path or a buffer.
    template <class From, class To>
    bool compress(const char* operation, const From& from, To& to);
    template <class From, class To>
    bool expand(const char* operation, const From& from, To& to);
};

} // namespace Zandrel
