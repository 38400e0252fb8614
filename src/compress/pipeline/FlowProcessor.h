#pragma once

#include "compress/pipeline/DataProcessor.h"

namespace Zandrel {

/// What all working stages share: they fetch input, count it, write no more than the sink has room for, and pass on
/// the end of the input. A subclass only says what becomes of the bytes.
/// A monitor that is set on the stage hears of the bytes that enter it, whether from the source or through the ring.
class FlowProcessor : public DataProcessor {
public:
    /// The bytes of this run that were read from the source or taken from the ring.
    std::uint64_t getNumBytesIn() const { return m_bytesIn; }
    std::uint64_t getNumBytesOut() const override { return m_bytesOut; }
    std::uint64_t getByteCount() const override { return m_bytesIn; }

    /// Counts input and output alike, and one more while the stage owes output.
    std::size_t getNumPending() const override;

    void begin() override;

    /// Fails without a sink, and when there is something to read but no input buffer.
    [[nodiscard]] bool process() override;

protected:
    struct Portion {
        std::size_t taken = 0; ///< from the front of the input
        ByteView output;       ///< valid until the next portion is made
    };

    /// Makes the next portion, once the sink has all of the previous one. `isLast` says that nothing follows `input`.
    /// Output that lies in `input` itself must fit into `room`.
    virtual Portion transform(ByteView input, bool isLast, std::size_t room) = 0;

    /// Whether output is still to be made even if no more input comes.
    virtual bool owesOutput() const { return false; }

    /// The bytes that were read from the source and have not been transformed.
    std::size_t numReadAhead() const { return m_readAhead.size(); }

private:
    bool processFromSource();
    bool processFromSink();
    bool readAhead();
    bool advance(ByteView& input, bool isLast);
    bool sendWaiting();
    std::size_t roomInSink() const;

    ByteView m_readAhead;
    ByteView m_waiting;
    std::uint64_t m_bytesIn = 0;
    std::uint64_t m_bytesOut = 0;
};

} // namespace Zandrel
