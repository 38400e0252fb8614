#pragma once

#include "base/DataSink.h"

namespace Zandrel {

/// A sink that counts its bytes and throws them away.
class NullDataSink final : public DataSink {
public:
    [[nodiscard]] bool writeSink(ByteView data) override {
        countAccepted(data.size());
        return true;
    }

    bool getFreeSpace(std::size_t& room) const override {
        room = kAmpleRoom;
        return true;
    }
};

} // namespace Zandrel
