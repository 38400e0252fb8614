// Reading and changing the plain data of an entry.

#include "base/OutputDataBuffer.h"
#include "charset/EncodingConvert.h"
#include "foundation/MemoryDataPool.h"
#include "foundation/XString.h"
#include "zip/entry/ClsZipEntry2.h"
#include "zip/entry/StoredEntry.h"
#include "zip/entry/ZipEntryOwner.h"

namespace Zandrel {
namespace {

/// Unlike `StringBuffer::toCRLF`, this keeps a CR that stands alone.
std::string withCrlf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    char previous = '\0';
    for (const char c : text) {
        if (c == '\n' && previous != '\r')
            result += '\r';
        result += c;
        previous = c;
    }
    return result;
}

} // namespace

bool ClsZipEntry2::Inflate(DataBuffer& out) const {
    return inflateInContext(out, "Invalid compressed data to inflate");
}

bool ClsZipEntry2::InflateCore(DataBuffer& out, LogBase& log) const {
    out.clear();
    switch (GetEntryType()) {
    case Kind::Mapped: {
        MemoryDataPool pool;
        OutputDataBuffer output(&out);
        auto stored = openStored(pool, kCannotAccessToInflate, log);
        if (stored && stored->decodeTo(&output, nullptr, log))
            return true;
        out.clear();
        return false;
    }
    case Kind::File: return out.loadFileUtf8(filePath().fullPath.c_str(), log);
    case Kind::Data: altData().appendDataTo(out); return true;
    default: return false;
    }
}

bool ClsZipEntry2::InflateToString(bool toCrlf, StringBuffer& out) const {
    DataBuffer plain;
    if (!inflateInContext(plain, "Invalid compressed data to inflate (A)"))
        return false;
    if (toCrlf) {
        out.setString(withCrlf(plain.text()));
    } else {
        out.setString(plain.text());
        out.removeChar('\r');
    }
    return true;
}

bool ClsZipEntry2::InflateAppend(StringBuffer& out) const {
    DataBuffer plain;
    if (!inflateInContext(plain, "Invalid compressed data to inflate (B)"))
        return false;
    out.append(plain.text());
    return true;
}

bool ClsZipEntry2::InflateToXString(const char* charset, XString& out) const {
    DataBuffer plain;
    if (!Inflate(plain))
        return false;
    DataBuffer wide;
    EncodingConvert().convertFromName(charset, codepage::kUtf16Le, plain.view(), wide);
    wide.utf16ToUtf8Sb(out.editUtf8());
    return true;
}

bool ClsZipEntry2::ConvertToData() {
    if (GetEntryType() == Kind::Data)
        return true;
    LogNull quiet;
    DataBuffer plain;
    if (!InflateCore(plain, quiet))
        return false;
    keepOwnTexts();
    m_content.emplace<std::unique_ptr<AltData>>(std::make_unique<AltData>())->adoptData(std::move(plain));
    m_cache.reset();
    m_written = true;

    // Its data will be compressed anew, which we cannot do by every method that an archive may have used.
    m_method = zipFormat::writableMethod(m_method);
    return true;
}

bool ClsZipEntry2::ReplaceData(const DataBuffer& data) {
    return replaceBytes(data.view(), nullptr);
}

bool ClsZipEntry2::ReplaceData(const StringBuffer& text) {
    return replaceBytes(asBytes(text.view()), "Converting to alternate data failed");
}

bool ClsZipEntry2::inflateInContext(DataBuffer& out, const char* failure) const {
    LogBase& log = ownLog();
    const LogContext context(log, "Inflate");
    return InflateCore(out, log) || log.fail(failure);
}

bool ClsZipEntry2::appendBytes(ByteView bytes) {
    const LogContext context(ownLog(), "AppendData");
    if (!ConvertToData())
        return false;
    altData().appendData(bytes);
    return true;
}

bool ClsZipEntry2::replaceBytes(ByteView bytes, const char* conversionFailure) {
    const LogContext context(ownLog(), "ReplaceData");
    if (!ConvertToData())
        return ownLog().fail(conversionFailure);
    altData().setData(bytes);
    return true;
}

} // namespace Zandrel
