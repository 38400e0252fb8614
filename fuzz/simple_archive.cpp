/*
 * Opens the input as an archive in memory, passes the signature, header, properties and, if
 * encrypted, the password in that order, then extracts entry after entry into a temporary
 * directory.
 */
#include "Require.h"
#include "base/MemoryDataSource.h"
#include "support/Files.h"
#include "zip/simple/SimpleArchive.h"

#include <filesystem>

using namespace Zandrel;

/// Extraction ends, and leaves nothing beside the current directory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    MemoryDataSource source(ByteView(bytes, size));
    SimpleArchive archive;
    archive.setSource(&source);
    archive.setPassword("secret");
    if (!archive.findSignature() || !archive.readHeader() || !archive.readProperties() ||
        (archive.isEncrypted() && !archive.verifyPassword()))
        return 0;

    const test::TempDirectory outer;
    std::filesystem::create_directory(outer / "target");
    const test::CurrentDirectory inTarget(outer / "target");
    for (bool atEnd = false; !atEnd;)
        require(archive.extractNext(atEnd, nullptr) || atEnd);
    // The one name is "target" itself; an entry written through a ".." path would add a second.
    require(test::namesIn(outer.path()).size() == 1);
    return 0;
}
