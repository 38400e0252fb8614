#pragma once

namespace Zandrel {

/// Receives strings one at a time. This class itself drops them.
class StringConsumer {
public:
    virtual ~StringConsumer() = default;

    virtual void consume(const char* /*text*/) {}
};

} // namespace Zandrel
