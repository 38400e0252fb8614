// The input is opened as an archive and every entry is extracted to memory. If it can be written again, the copy must
// open and give the same data.

#include "Require.h"
#include "charset/CodePages.h"
#include "zip/archive/ClsZip2.h"
#include "zip/format/TrailingZip.h"

using namespace Zandrel;

namespace {

using Contents = std::vector<std::optional<std::string>>;

// Gives one element per entry, in index order, with no value for a directory or an entry that
// failed to extract. So positions match between two archives with the same entries.
Contents extractFiles(const ClsZip2& zip) {
    Contents contents;
    DataBuffer data;
    for (int index = 0; index < zip.get_NumEntries(); ++index) {
        const ClsZipEntry2* entry = zip.GetEntryByIndex(index);
        const bool extracted = entry->Inflate(data);
        contents.push_back(extracted && !entry->IsDirectory() ? std::optional(std::string(data.text())) : std::nullopt);
    }
    return contents;
}

std::optional<std::uint64_t> startOfArchive(ByteView bytes) {
    MemoryData file;
    file.setData(bytes);
    const auto archive = findTrailingZip(file, codepage::kDosUs);
    return archive ? std::optional(archive->start) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without an archive the start counts as 0, which always passes; a start that is found must
    // lie within the input.
    require(startOfArchive({data, size}).value_or(0) <= size);

    ZipSystem system;
    ClsZip2 zip(&system);
    zip.put_Password("secret");
    if (!zip.OpenFromMemory({data, size}))
        return 0;
    const Contents original = extractFiles(zip);
    StringBuffer listing;
    zip.GetDirectoryAsXML(listing);

    zip.put_Encryption(ZipCryptParams::kNoAes);
    DataBuffer copy;
    if (!zip.WriteToMemory(copy))
        return 0;
    // The same object is opened again on the copy. The first contents are strings of their own, so
    // they remain for the comparison.
    require(zip.OpenFromMemory(copy.view()));
    const Contents copied = extractFiles(zip);
    require(copied.size() == original.size());
    // An entry that gave no data the first time is not compared, whatever the copy gives for it.
    for (std::size_t index = 0; index < original.size(); ++index)
        require(!original[index] || copied[index] == original[index]);
    return 0;
}
