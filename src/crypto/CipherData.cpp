#include "crypto/CipherData.h"

#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "crypto/CryptHeader.h"
#include "platform/Automation.h"

namespace Zandrel {
namespace {

DataBuffer zeroFilled(ByteView data, std::size_t size) {
    if (size == 0)
        return {};
    DataBuffer block(DataBuffer::allocateBlock(size), size);
    std::ranges::copy(data, block.getData());
    return block;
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
    DataBuffer content;
    if (!content.loadFileUtf8(path, log))
        return false;
    loadBytes(content.view());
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
    if (framed.getSize() < CryptHeader::kSize)
        return log.fail("Zandrel Crypt header is missing");
    header.readFrom(framed.getData());
    if (!CryptHeader::begins(framed.view()))
        return log.fail("Header is not recognized.");
    replace(DataBuffer(framed.view().subspan(CryptHeader::kSize)), header.plainLength);
    return true;
}

bool CipherData::loadFileWithHeader(const char* path, CryptHeader& header, LogBase& log) {
    clear();
    DataBuffer framed;
    return framed.loadFileUtf8(path, log) && loadWithHeader(framed, header, log);
}

} // namespace Zandrel
