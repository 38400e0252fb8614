#include "crypto/CipherData.h"

#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "crypto/CryptHeader.h"
#include "foundation/FileSys.h"
#include "foundation/SystemFailure.h"
#include "platform/Automation.h"

namespace Zandrel {
namespace {

constexpr const char* kShortFile = "Failed to read the entire file";

DataBuffer zeroFilled(ByteView data, std::size_t size) {
    if (size == 0)
        return {};
    DataBuffer block(DataBuffer::allocateBlock(size), size);
    std::ranges::copy(data, block.getData());
    return block;
}

/// Nothing for a file that is not open, whose failure the log has heard of already.
std::optional<std::size_t> sizeOf(const platform::File& file, LogBase& log) {
    if (!file)
        return std::nullopt;
    const auto size = FileSys::sizeOf(file);
    if (!size)
        failWithSystemError(log);
    return size;
}

bool readExactly(platform::File& file, ByteSpan out, const char* messageIfShort, LogBase& log) {
    const auto count = file.read(out);
    return count ? *count == out.size() || log.fail(messageIfShort) : failWithSystemError(log);
}

bool parseHeader(ByteView framed, CryptHeader& header, LogBase& log) {
    if (framed.size() < CryptHeader::kSize)
        return log.fail("Zandrel Crypt header is missing");
    header.readFrom(framed.data());
    return CryptHeader::begins(framed) || log.fail("Header is not recognized.");
}

} // namespace

void CipherData::replace(DataBuffer block, std::size_t length) {
    m_block = std::move(block);
    m_size = m_block.getSize();
    m_length = length;
}

void CipherData::allocate(std::size_t count) {
    replace(zeroFilled({}, blockSizeFor(count)), 0);
}

void CipherData::adopt(DataBuffer::Block block, std::size_t size) {
    replace({std::move(block), size}, size);
}

DataBuffer::Block CipherData::detach() {
    m_length = m_size = 0;
    return m_block.releaseData();
}

DataBuffer::Block CipherData::take(std::size_t& length) {
    length = m_length;
    m_size = 0;
    return m_block.releaseData();
}

void CipherData::loadBytes(ByteView data) {
    replace(zeroFilled(data, blockSizeFor(data.size())), data.size());
}

bool CipherData::loadFile(const char* path, LogBase& log) {
    clear();
    platform::File file = FileSys::openForRead(XString::fromUtf8(path), log);
    const auto size = sizeOf(file, log);
    if (!size)
        return false;
    DataBuffer block = zeroFilled({}, blockSizeFor(*size));
    if (!readExactly(file, block.span().first(*size), kShortFile, log))
        return false;
    replace(std::move(block), *size);
    return true;
}

void CipherData::loadText(const BSTR& text) {
    loadBytes(asBytes(StringBuffer(text).view()));
}

void CipherData::loadSafeArray(const SAFEARRAY& array) {
    loadBytes(array.bytes());
}

void CipherData::loadVariant(const VARIANT& value) {
    StringBuffer content;
    if (value.referenced().type() != (VT_BYREF | VT_DISPATCH))
        content.appendVariant(value);
    loadBytes(asBytes(content.view()));
}

bool CipherData::loadWithHeader(const DataBuffer& framed, CryptHeader& header, LogBase& log) {
    clear();
    if (!parseHeader(framed.view(), header, log))
        return false;
    replace(DataBuffer(framed.view().subspan(CryptHeader::kSize)), header.plainLength);
    return true;
}

bool CipherData::loadFileWithHeader(const char* path, CryptHeader& header, LogBase& log) {
    clear();
    platform::File file = FileSys::openForRead(XString::fromUtf8(path), log);
    const auto size = sizeOf(file, log);
    if (!size)
        return false;

    // The header comes first, so that a large file of another kind is not read at all.
    std::uint8_t room[CryptHeader::kSize];
    const ByteSpan start(room, std::min(*size, sizeof room));
    if (!readExactly(file, start, "Failed to read the entire header", log) || !parseHeader(start, header, log))
        return false;
    DataBuffer block = zeroFilled({}, *size - start.size());
    if (!readExactly(file, block.span(), kShortFile, log))
        return false;
    replace(std::move(block), header.plainLength);
    return true;
}

} // namespace Zandrel
