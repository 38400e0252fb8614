/*
 * Writes each input to a file and loads it through two readers, once with a header limit of 16 and
 * once with the largest int, then compares what they return.
 */
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "support/Files.h"

#include <climits>
#include <cstdlib>

using namespace Zandrel;

/// Both readers must agree on a file, and what they give must add up to it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const test::TempDirectory directory;
    const std::string_view content = asText({bytes, size});
    const std::string path = directory.write("entry", content);

    for (const int maxHeader : {16, INT_MAX}) {
        LogNull log;
        DataBuffer data;
        DataBuffer header;
        DataBuffer block;
        const bool loaded = data.loadFileWithHeader(path.c_str(), header, maxHeader, log);
        if (loaded != block.loadFileWithHeaderNoMax(path.c_str(), maxHeader, log))
            std::abort();
        // The block starts with four bytes that the separate header leaves out, so they are
        // skipped before comparing.
        if (loaded && (header.empty() || block.text().substr(4) != header.text()))
            std::abort();
        // After a failed load, block and data must both be empty.
        if (std::string(block.text()).append(data.text()) != (loaded ? content : ""))
            std::abort();
    }
    return 0;
}
