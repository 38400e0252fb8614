#pragma once

#include "base/ZipCRC.h"
#include "compress/pipeline/FlowProcessor.h"

namespace Zandrel {

/// A stage that takes the CRC-32 of its input, and passes the bytes on unchanged unless a subclass encodes them.
class CrcProcessor : public FlowProcessor {
public:
    const char* getProcessorType() const override { return "CrcProcessor"; }
    void begin() override;
    void end() override;

    /// Valid after `end`.
    std::uint32_t getCrc() const { return m_crc; }

    /// When set, `end` leaves the value of `getCrc` alone.
    void setNoCrc(bool noCrc) { m_noCrc = noCrc; }

    /// Adds bytes that do not pass through the stage.
    void updateCrc(ByteView data) { m_runningCrc.moreData(data); }

protected:
    /// As `transform`.
    virtual Portion encode(ByteView input, bool isLast, std::size_t room);

    void clearCrc() { m_crc = 0; }

private:
    Portion transform(ByteView input, bool isLast, std::size_t room) final;

    ZipCRC m_runningCrc;
    std::uint32_t m_crc = 0;
    bool m_noCrc = false;
};

} // namespace Zandrel
