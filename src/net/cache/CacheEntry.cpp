#include "net/cache/CacheEntry.h"

#include "base/Output.h"
#include "base/ZandrelBzip2.h"
#include "base/ZipCRC.h"
#include "foundation/MemoryData.h"
#include "foundation/ZandrelUrl.h"
#include "platform/Clock.h"
#include "platform/Endian.h"

#include <bit>

namespace Zandrel {

namespace {

constexpr int kFirstYear = 2000;

/// The positions of a record's fixed fields.
namespace field {
constexpr std::size_t kTagCrc = 0;
constexpr std::size_t kBodyCrc = 4;
constexpr std::size_t kFlags = 8;
constexpr std::size_t kStoredTime = 12;
constexpr std::size_t kSecondTime = 16;
constexpr std::size_t kKeySize = 20;
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kBodySize = 28;
constexpr std::size_t kEnd = 32;
} // namespace field

using FourBytes = std::array<std::uint8_t, 4>;

struct FixedFields {
    CacheEntrySummary summary;
    std::uint32_t keySize = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t bodySize = 0;
};

/// For the fields that are made of single bytes, and so have no byte order.
template <class Field>
Field loadBytes(const std::uint8_t* from) {
    return std::bit_cast<Field>(FourBytes{from[0], from[1], from[2], from[3]});
}

template <class Field>
void storeBytes(std::uint8_t* to, const Field& value) {
    std::ranges::copy(std::bit_cast<FourBytes>(value), to);
}

std::array<std::uint8_t, field::kEnd> encode(const FixedFields& fields) {
    std::array<std::uint8_t, field::kEnd> bytes{};
    storeLittle(&bytes[field::kTagCrc], fields.summary.tagCrc);
    storeLittle(&bytes[field::kBodyCrc], fields.summary.bodyCrc);
    storeBytes(&bytes[field::kFlags], fields.summary.flags);
    storeBytes(&bytes[field::kStoredTime], fields.summary.storedTime);
    storeBytes(&bytes[field::kSecondTime], fields.summary.secondTime);
    storeLittle(&bytes[field::kKeySize], fields.keySize);
    storeLittle(&bytes[field::kHeaderSize], fields.headerSize);
    storeLittle(&bytes[field::kBodySize], fields.bodySize);
    return bytes;
}

FixedFields decode(const std::uint8_t* bytes) {
    return {
        .summary = {.tagCrc = loadLittle<std::uint32_t>(bytes + field::kTagCrc),
                    .storedTime = loadBytes<CacheTime>(bytes + field::kStoredTime),
                    .secondTime = loadBytes<CacheTime>(bytes + field::kSecondTime),
                    .flags = loadBytes<FourBytes>(bytes + field::kFlags),
                    .bodyCrc = loadLittle<std::uint32_t>(bytes + field::kBodyCrc)},
        .keySize = loadLittle<std::uint32_t>(bytes + field::kKeySize),
        .headerSize = loadLittle<std::uint32_t>(bytes + field::kHeaderSize),
        .bodySize = loadLittle<std::uint32_t>(bytes + field::kBodySize),
    };
}

/// Reads the pieces of one record in their order.
class RecordReader {
public:
    RecordReader(MemoryData& data, std::uint64_t offset) : m_data(data), m_position(offset) {}

    /// Nothing unless the whole record lies within the data.
    std::optional<FixedFields> readFixedFields() {
        const std::uint8_t* bytes = m_data.getBytes(m_position, field::kEnd);
        if (!bytes)
            return std::nullopt;
        const FixedFields fields = decode(bytes);
        m_position += field::kEnd;
        if (m_position + fields.keySize + fields.headerSize + fields.bodySize > m_data.getSize())
            return std::nullopt;
        return fields;
    }

    bool readPart(std::uint32_t size, bool wrapped, DataBuffer& out) {
        if (size == 0)
            return true;
        const std::uint8_t* bytes = m_data.getBytes(m_position, size);
        if (!bytes)
            return false;
        m_position += size;
        out.setData({bytes, size});
        return !wrapped || ZandrelBzip2::decompressBuffer(out, out);
    }

    bool readText(std::uint32_t size, bool wrapped, StringBuffer& out) {
        DataBuffer part;
        if (!readPart(size, wrapped, part))
            return false;
        out.setString(part.text().substr(0, part.text().find('\0')));
        return true;
    }

private:
    MemoryData& m_data;
    std::uint64_t m_position;
};

DataBuffer withTerminator(const StringBuffer& text) {
    DataBuffer bytes(text.view());
    bytes.appendChar(0);
    return bytes;
}

bool namesCompressedData(const StringBuffer& key) {
    return key.containsNoCase(".gif") || key.containsNoCase(".pdf");
}

CacheTime presentHour() {
    const SYSTEMTIME now = platform::Clock::utcTime();
    return {static_cast<std::uint8_t>(now.year - kFirstYear), static_cast<std::uint8_t>(now.month),
            static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(now.hour)};
}

} // namespace

std::uint32_t CacheEntry::crcOf(const char* text) {
    return ZipCRC::getCRC(asBytes(viewOf(text)));
}

void CacheEntry::setKey(const char* key) {
    m_keyCrc = crcOf(key);
    m_key.setString(ZandrelUrl::withoutPassword(viewOf(key)));
}

void CacheEntry::setBody(const DataBuffer& body) {
    m_body = body;
    m_summary.bodyCrc = ZipCRC::getCRC(m_body.view());
}

void CacheEntry::setTag(const char* tag) {
    m_summary.tagCrc = crcOf(tag);
}

void CacheEntry::setTimes(bool negative) {
    m_summary.storedTime = presentHour();
    m_summary.secondTime = negative ? CacheTime{} : m_summary.storedTime;
}

void CacheEntry::incrementNegative() {
    if (m_summary.flags[0] < UINT8_MAX)
        ++m_summary.flags[0];
}

bool CacheEntry::writeTo(Output& out) const {
    const bool wrapsBody = !namesCompressedData(m_key);
    const DataBuffer key = withTerminator(m_key);
    DataBuffer header;
    DataBuffer wrappedBody;
    if (!ZandrelBzip2::compressBuffer(withTerminator(m_header), header))
        return false;
    if (wrapsBody && !ZandrelBzip2::compressBuffer(m_body, wrappedBody))
        return false;
    const DataBuffer& body = wrapsBody ? wrappedBody : m_body;
    if (key.getSize() + header.getSize() + body.getSize() > UINT32_MAX)
        return false;

    FixedFields fields{m_summary, static_cast<std::uint32_t>(key.getSize()),
                       static_cast<std::uint32_t>(header.getSize()), static_cast<std::uint32_t>(body.getSize())};
    fields.summary.flags[1] = wrapsBody ? getFlag1() | kBodyWrapped : getFlag1() & ~kBodyWrapped;
    return out.writeAll(encode(fields)) && out.writeAll(key.view()) && out.writeAll(header.view()) &&
           out.writeAll(body.view());
}

bool CacheEntry::loadFrom(MemoryData& data, std::uint64_t offset) {
    RecordReader reader(data, offset);
    const auto fields = reader.readFixedFields();
    if (!fields)
        return false;

    CacheEntry loaded;
    loaded.m_summary = fields->summary;
    StringBuffer key;
    if (!reader.readText(fields->keySize, false, key) || !reader.readText(fields->headerSize, true, loaded.m_header) ||
        !reader.readPart(fields->bodySize, (loaded.getFlag1() & kBodyWrapped) != 0, loaded.m_body))
        return false;
    loaded.setKey(key.getString());
    *this = std::move(loaded);
    return true;
}

std::optional<CacheEntrySummary> CacheEntry::readSummary(MemoryData& data, std::uint64_t offset, const char* key) {
    RecordReader reader(data, offset);
    const auto fields = reader.readFixedFields();
    // A key that is longer than ours cannot match, and a hostile file may have every slot point to a huge one.
    if (!fields || fields->keySize > viewOf(key).size() + 1)
        return std::nullopt;
    StringBuffer storedKey;
    if (!reader.readText(fields->keySize, false, storedKey) ||
        ZandrelUrl::withoutPassword(storedKey.view()) != ZandrelUrl::withoutPassword(viewOf(key)))
        return std::nullopt;
    return fields->summary;
}

} // namespace Zandrel
