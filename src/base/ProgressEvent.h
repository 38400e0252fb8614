#pragma once

#include <cstdint>

namespace Zandrel {

/// The callbacks through which a caller follows a long operation. They run on the operation's thread.
/// `abort` arrives false; setting it asks the operation to stop.
class ProgressEvent {
public:
    virtual ~ProgressEvent() = default;

    /// The whole percent done has risen.
    virtual void percentDone(std::uint32_t /*percent*/, bool& /*abort*/) {}

    /// A poll while the percent stands still.
    virtual void abortCheck(bool& /*abort*/) {}
};

} // namespace Zandrel
