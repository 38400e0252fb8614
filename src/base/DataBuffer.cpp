#include "base/DataBuffer.h"

#include "base/Ascii.h"
#include "base/StringBuffer.h"
#include "base/ZandrelRand.h"
#include "platform/Automation.h"

#include <bit>
#include <functional>
#include <limits>
#include <new>

namespace Zandrel {
namespace {

constexpr std::size_t kFirstCapacity = 32;
constexpr std::size_t kMaxCapacity = std::numeric_limits<std::ptrdiff_t>::max();

/// Zero bytes enough to end a text in any encoding.
constexpr std::size_t kTerminatorSize = 4;

constexpr std::size_t kCipherBlockSize = 16;

bool isKnown(PaddingScheme scheme) {
    return scheme >= PaddingScheme::Pkcs7 && scheme <= PaddingScheme::Random;
}

} // namespace

DataBuffer::Block DataBuffer::allocateBlock(std::size_t size) {
    void* block = size <= kMaxCapacity ? std::calloc(std::max<std::size_t>(size, 1), 1) : nullptr;
    if (!block)
        throw std::bad_alloc();
    return Block(static_cast<std::uint8_t*>(block));
}

DataBuffer::DataBuffer(std::size_t capacity) : m_data(allocateBlock(capacity).release()), m_capacity(capacity) {}

DataBuffer& DataBuffer::operator=(const DataBuffer& other) {
    if (this != &other)
        copyFrom(other);
    return *this;
}

DataBuffer& DataBuffer::operator=(DataBuffer&& other) noexcept {
    takeFrom(other);
    return *this;
}

void DataBuffer::adoptData(Block block, std::size_t size) {
    clearAndFree();
    m_data = block.release();
    m_size = m_capacity = m_data ? size : 0;
}

void DataBuffer::borrowData(ByteSpan block) {
    if (owns(block.data())) {
        setData(block);
        return;
    }
    clearAndFree();
    m_data = block.data();
    m_size = m_capacity = block.size();
    m_borrowed = true;
}

void DataBuffer::takeFrom(DataBuffer& other) noexcept {
    other.m_validity.check();
    if (this == &other)
        return;
    clearAndFree();
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_borrowed, other.m_borrowed);
}

void DataBuffer::takeFromOrClear(DataBuffer* other) {
    if (other)
        takeFrom(*other);
    else
        clear();
}

void DataBuffer::takeStringBuffer(StringBuffer& source) {
    setData(asBytes(source.view()));
    source = StringBuffer();
}

DataBuffer::Block DataBuffer::releaseData() {
    m_validity.check();
    if (m_borrowed)
        setData(view());
    m_size = m_capacity = 0;
    return Block(std::exchange(m_data, nullptr));
}

void DataBuffer::clearAndFree() noexcept {
    m_validity.check();
    if (!m_borrowed)
        std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_borrowed = false;
}

std::uint8_t* DataBuffer::ensureData() {
    if (!getData())
        *this = DataBuffer(kTerminatorSize);
    return m_data;
}

bool DataBuffer::containsByte(std::uint8_t byte) const {
    return text().find(static_cast<char>(byte)) != std::string_view::npos;
}

bool DataBuffer::is7bit() const {
    return ascii::is7bit(text());
}

bool DataBuffer::isUtf16Latin1() const {
    const ByteView bytes = view();
    for (std::size_t i = 1; i < bytes.size(); i += 2) {
        if (bytes[i] != 0)
            return false;
    }
    return !bytes.empty();
}

void DataBuffer::toHexString(StringBuffer& out) const {
    out.append(ascii::toHex(text(), ascii::kUpperHexDigits));
}

void DataBuffer::ensureCapacity(std::size_t capacity) {
    m_validity.check();
    if (capacity > m_capacity)
        growBy(capacity - m_size);
}

void DataBuffer::minimizeMemory() {
    m_validity.check();
    if (m_capacity - m_size > kTerminatorSize)
        reallocate(m_size + kTerminatorSize);
}

void DataBuffer::appendStringBuffer(const StringBuffer& source) {
    append(source.view());
}

void DataBuffer::appendUtf16(std::u16string_view units) {
    const std::size_t start = m_size;
    append(ByteView(reinterpret_cast<const std::uint8_t*>(units.data()), 2 * units.size()));
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = start; i < m_size; i += 2)
            std::swap(m_data[i], m_data[i + 1]);
    }
}

void DataBuffer::appendUnicodeZ(const char16_t* units) {
    const std::u16string_view unterminated = viewOf(units);
    appendUtf16({unterminated.data(), unterminated.size() + 1});
}

void DataBuffer::appendBstr(const BSTR& units) {
    appendUtf16(units.view());
}

void DataBuffer::appendSafeArray(const SAFEARRAY& array) {
    append(array.bytes());
}

void DataBuffer::setData(ByteView bytes) {
    *this = DataBuffer(bytes);
}

void DataBuffer::shorten(std::ptrdiff_t count) {
    if (count > 0)
        setSize(m_size - std::min<std::size_t>(count, m_size));
}

void DataBuffer::removeRange(std::ptrdiff_t start, std::ptrdiff_t count) {
    if (!hasIndex(start) || count <= 0)
        return;
    const ByteSpan tail = span().subspan(start);
    const std::size_t removed = std::min<std::size_t>(count, tail.size());
    std::memmove(tail.data(), tail.data() + removed, tail.size() - removed);
    m_size -= removed;
}

void DataBuffer::replaceByte(std::uint8_t from, std::uint8_t to) {
    const ByteSpan bytes = span();
    std::replace(bytes.begin(), bytes.end(), from, to);
}

void DataBuffer::dropOddBytes() {
    const ByteSpan bytes = span();
    m_size = (bytes.size() + 1) / 2;
    for (std::size_t i = 0; i < m_size; ++i)
        bytes[i] = bytes[2 * i];
}

void DataBuffer::widenTo16() {
    const ByteView narrow = view();
    DataBuffer wide(2 * narrow.size());
    for (std::size_t i = 0; i < narrow.size(); ++i)
        wide.m_data[2 * i] = narrow[i];
    wide.setSize(2 * narrow.size());
    takeFrom(wide);
}

void DataBuffer::appendPadding(PaddingScheme scheme) {
    if (!isKnown(scheme))
        return;
    const auto count = static_cast<std::uint8_t>(kCipherBlockSize - m_size % kCipherBlockSize);
    for (int left = count; left > 0; --left) {
        const bool holdsCount =
            scheme == PaddingScheme::Pkcs7 || (scheme == PaddingScheme::RandomThenCount && left == 1);
        appendChar(holdsCount ? count : static_cast<std::uint8_t>(ZandrelRand::rand()));
    }
}

void DataBuffer::setWithPadding(const DataBuffer& source, PaddingScheme scheme) {
    if (!isKnown(scheme))
        return;
    copyFrom(source);
    appendPadding(scheme);
}

void DataBuffer::removePadding(PaddingScheme scheme) {
    const std::uint8_t count = lastByte();
    if (scheme == PaddingScheme::RandomThenCount || (scheme == PaddingScheme::Pkcs7 && count <= kCipherBlockSize))
        shorten(count);
}

bool DataBuffer::owns(const std::uint8_t* byte) const {
    const std::less<const std::uint8_t*> before;
    return !m_borrowed && !before(byte, m_data) && before(byte, m_data + m_capacity);
}

void DataBuffer::growBy(std::size_t count) {
    if (count > kMaxCapacity - m_size)
        throw std::bad_alloc();
    reallocate(std::max({m_size + count, std::min(2 * m_capacity, kMaxCapacity), kFirstCapacity}));
}

// `realloc` lets the system remap a large block, where a new one would have to be faulted in and filled.
void DataBuffer::reallocate(std::size_t capacity) {
    auto* block = static_cast<std::uint8_t*>(std::realloc(m_borrowed ? nullptr : m_data, capacity));
    if (!block)
        throw std::bad_alloc();
    if (m_borrowed)
        std::copy_n(m_data, m_size, block);
    m_data = block;
    m_capacity = capacity;
    m_borrowed = false;
}

ByteView DataBuffer::growToAppend(ByteView bytes) {
    const bool isOwn = owns(bytes.data());
    const std::ptrdiff_t offset = isOwn ? bytes.data() - m_data : 0;
    growBy(bytes.size());
    return isOwn ? ByteView(m_data + offset, bytes.size()) : bytes;
}

} // namespace Zandrel
