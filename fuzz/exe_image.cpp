/*
 * Reads the input as an executable image, replaces its "zip" resource, writes it, and then reads
 * and writes the result once more. An input that cannot be read or first written ends the run
 * without a verdict.
 */
#include "Require.h"
#include "base/LogBase.h"
#include "base/OutputDataBuffer.h"
#include "zip/exe/ExeImage.h"

using namespace Zandrel;

/// Whatever is written must open again with the edit in it, and then be written the same way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    LogNull log;
    const auto image = ExeImage::read({bytes, size}, log);
    if (!image)
        return 0;
    // Removed first, so that a "zip" from the input cannot pass for the added one; if adding
    // fails, none may be found.
    image->removeNamedResource("zip");
    const bool added = image->addResourceFromMemory("zip", asBytes("archive"), log);

    const auto write = [&](ExeImage& program, DataBuffer& buffer) {
        OutputDataBuffer out(&buffer);
        return program.writeTo(out, nullptr, log);
    };
    DataBuffer written;
    if (!write(*image, written))
        return 0;

    const auto reopened = ExeImage::read(written.view(), log);
    require(reopened != nullptr);
    require(asText(reopened->findNamedResource("zip").value_or(ByteView())) == (added ? "archive" : ""));
    DataBuffer again;
    // The second write may fail, but if it succeeds it must give identical bytes.
    require(!write(*reopened, again) || again.text() == written.text());
    return 0;
}
