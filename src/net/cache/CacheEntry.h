#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Zandrel {

class MemoryData;
class Output;

/// An hour in UTC, as cache files keep it. All zero for none.
struct CacheTime {
    std::uint8_t yearsSince2000 = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;

    bool operator==(const CacheTime&) const = default;
};

/// What can be told of a cache entry without unpacking it.
struct CacheEntrySummary {
    std::uint32_t tagCrc = 0;
    CacheTime storedTime;
    CacheTime secondTime;                ///< none in a negative entry
    std::array<std::uint8_t, 4> flags{}; ///< the negative mark, then three bytes of the caller's
    std::uint32_t bodyCrc = 0;

    bool hasSecondTime() const { return secondTime.day != 0; }
    bool operator==(const CacheEntrySummary&) const = default;
};

/// One record of a `CacheFile`: a response, or the note that a key has none (a *negative* entry). Null reads as empty.
///
/// A record is eight little-endian 32-bit fields (tag CRC, body CRC, flags, stored time, second time, and the sizes of
/// the three parts) and then the parts: the key and a NUL, the header and a NUL in the form of `ZandrelBzip2`, and the
/// body, in that form too if flag byte 1 has `kBodyWrapped`.
class CacheEntry {
public:
    static constexpr std::uint8_t kBodyWrapped = 0x02;

    /// The key is kept without the password that a URL may hold, but its CRC is that of the whole.
    void setKey(const char* key);
    void setHeader(const char* header) { m_header.setString(header); }
    void setBody(const DataBuffer& body);

    /// Only its CRC is kept.
    void setTag(const char* tag);

    /// Stamps the present hour; for a negative entry, on the stored time alone.
    void setTimes(bool negative);

    void setNegative(bool negative) { m_summary.flags[0] = negative ? 1 : 0; }

    /// Stops at 255.
    void incrementNegative();

    /// The bit `kBodyWrapped` of byte 1 is overruled when the record is written.
    void setFlag1(std::uint8_t value) { m_summary.flags[1] = value; }
    void setFlag2(std::uint8_t value) { m_summary.flags[2] = value; }
    void setFlag3(std::uint8_t value) { m_summary.flags[3] = value; }

    const CacheEntrySummary& getSummary() const { return m_summary; }
    std::uint32_t getTagCrc() const { return m_summary.tagCrc; }
    std::uint32_t getBodyCrc() const { return m_summary.bodyCrc; }
    std::uint32_t getKeyCrc() const { return m_keyCrc; }
    bool hasSecondTime() const { return m_summary.hasSecondTime(); }
    std::uint8_t getNegative() const { return m_summary.flags[0]; }
    std::uint8_t getFlag1() const { return m_summary.flags[1]; }
    std::uint8_t getFlag2() const { return m_summary.flags[2]; }
    std::uint8_t getFlag3() const { return m_summary.flags[3]; }

    const char* getKey() const { return m_key.getString(); }
    const char* getHeader() const { return m_header.getString(); }
    const StringBuffer& getKeySb() const { return m_key; }
    const StringBuffer& getHeaderSb() const { return m_header; }
    const DataBuffer& getBodyBuffer() const { return m_body; }

    /// These replace `out`.
    void getBody(DataBuffer& out) const { out.copyFrom(m_body); }
    void getBodyText(StringBuffer& out) const { out.setString(m_body.text()); }

    [[nodiscard]] bool writeTo(Output& out) const;

    /// False, with the entry unchanged, for a record that is damaged or reaches beyond the data.
    [[nodiscard]] bool loadFrom(MemoryData& data, std::uint64_t offset);

    /// The summary of the record at `offset`, if there is one and it has this key, passwords apart.
    static std::optional<CacheEntrySummary> readSummary(MemoryData& data, std::uint64_t offset, const char* key);

    static std::uint32_t crcOf(const char* text);

private:
    CacheEntrySummary m_summary;
    std::uint32_t m_keyCrc = 0;
    StringBuffer m_key;
    StringBuffer m_header;
    DataBuffer m_body;
};

} // namespace Zandrel
