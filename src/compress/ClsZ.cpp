/*
 * Codes LZW data between files and buffers in both directions. The public calls that log pass
 * their name to compress or expand, which open a log context, wrap the input in a CoderInput and
 * let its codeTo run compressStream or expandStream. The NoMagic calls take the same route without
 * an object or its log.
 */
#include "compress/ClsZ.h"

#include "compress/CoderInput.h"
#include "compress/Lzw.h"
#include "compress/LzwFormat.h"

namespace Zandrel {

// The types select the overloads: a path or a buffer for CoderInput's constructor, and likewise
// for codeTo.
template <class From, class To>
bool ClsZ::compress(const char* operation, const From& from, To& to) {
    const auto context = LogContext::forOperation(m_log, operation);
    return CoderInput(from, m_log).codeTo(to, [](DataSource& in, Output& out) {
        return compressStream(in, out, true);
    });
}

template <class From, class To>
bool ClsZ::expand(const char* operation, const From& from, To& to) {
    const auto context = LogContext::forOperation(m_log, operation);
    return CoderInput(from, m_log).codeTo(to, [this](DataSource& in, Output& out) {
        // An input or output that cannot be opened never gets here, so this message stands only
        // for a failed expansion.
        return expandStream(in, out, true) || m_log.fail("Invalid compressed data");
    });
}

bool ClsZ::CompressFile(const XString& inPath, const XString& outPath) {
    return compress("CompressFile", inPath, outPath);
}

bool ClsZ::CompressFileToMem(const XString& inPath, DataBuffer& out) {
    return compress("CompressFileToMem", inPath, out);
}

bool ClsZ::CompressMemToFile(const DataBuffer& in, const XString& outPath) {
    return compress("CompressMemToFile", in, outPath);
}

bool ClsZ::CompressMemory(const DataBuffer& in, DataBuffer& out) {
    return compress("CompressMemory", in, out);
}

bool ClsZ::UncompressFile(const XString& inPath, const XString& outPath) {
    return expand("UncompressFile", inPath, outPath);
}

bool ClsZ::UncompressFileToMem(const XString& inPath, DataBuffer& out) {
    return expand("UncompressFileToMem", inPath, out);
}

bool ClsZ::UncompressMemToFile(const DataBuffer& in, const XString& outPath) {
    return expand("UncompressMemToFile", in, outPath);
}

bool ClsZ::UncompressMemory(const DataBuffer& in, DataBuffer& out) {
    return expand("UncompressMemory", in, out);
}

bool ClsZ::CompressFileNoMagic(const XString& inPath, const XString& outPath) {
    // A static function has no m_log. CoderInput keeps a reference to the log, so this one must
    // live until codeTo returns.
    LogNull noLog;
    return CoderInput(inPath, noLog).codeTo(outPath, [](DataSource& in, Output& out) {
        return compressStream(in, out, false);
    });
}

bool ClsZ::UncompressFileNoMagic(const XString& inPath, const XString& outPath) {
    LogNull noLog;
    return CoderInput(inPath, noLog).codeTo(outPath, [](DataSource& in, Output& out) {
        return expandStream(in, out, false);
    });
}

bool ClsZ::compressStream(DataSource& in, Output& out, bool withMagic) {
    // Every other result becomes false, and output already written is not taken back.
    return LzwCompress(in, out, withMagic) == lzw::kDone;
}

bool ClsZ::expandStream(DataSource& in, Output& out, bool withMagic) {
    return LzwExpand(in, out, withMagic) == lzw::kDone;
}

} // namespace Zandrel
