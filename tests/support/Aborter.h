#pragma once

#include "base/ProgressEvent.h"

namespace Zandrel::test {

/// Asks to stop at the first chance.
struct Aborter final : ProgressEvent {
    void percentDone(std::uint32_t /*percent*/, bool& abort) override { abort = true; }
    void abortCheck(bool& abort) override { abort = true; }
};

} // namespace Zandrel::test
