#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace Zandrel::bench {

/// The same work on the same input, done by us and by a peer.
/// Each side reports its work with `SetBytesProcessed` or `SetItemsProcessed`, and checks its result with `require`.
struct Comparison {
    using Side = void (*)(benchmark::State&);

    const char* name;
    const char* peerName;
    Side ours;
    Side peer;
};

/// An object of this type at namespace scope adds a comparison to the program.
struct Registration {
    explicit Registration(const Comparison& comparison);
};

/// The peak memory of the same work on the same file, done by us and by a peer, each in a process of its own.
/// The ratio is the peer's peak divided by ours, so that higher is better here too.
struct MemoryComparison {
    using Side = void (*)(const std::string& path);

    const char* name;
    const char* peerName;
    std::string (*input)(); ///< the text of the file that both sides read
    Side ours;
    Side peer;
};

struct MemoryRegistration {
    explicit MemoryRegistration(const MemoryComparison& comparison);
};

/// Ends the program with `complaint` unless `holds`: the speed of a wrong result means nothing.
void require(bool holds, std::string_view complaint);

} // namespace Zandrel::bench
