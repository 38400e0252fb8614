/*
 * Feeds each input to the disk cache twice: as an entry file opened by its path, and as the
 * resource file that the cache object looks up for a fixed key. Both uses write into one temporary
 * directory that lasts for the whole run, so each input replaces the files of the one before.
 */
#include "Require.h"
#include "net/cache/CacheFile.h"
#include "net/cache/ClsCache2.h"
#include "platform/Paths.h"
#include "support/Files.h"

using namespace Zandrel;

namespace {

constexpr const char* kKey = "http://example.com/";

/// A look-up gives the key that was asked for or nothing, and an entry that was saved can be fetched.
void useAsEntryFile(const std::string& path) {
    bool negative = false;
    CacheEntrySummary summary;
    if (const auto entry = CacheFile::fetchEntry(path.c_str(), kKey, negative, summary))
        require(!negative && entry->getKeySb().equals(kKey) && entry->getSummary() == summary);

    const char* newKey = "http://example.com/new.gif";
    // Saving into a file of arbitrary bytes may fail; only a success obliges the look-up to find
    // the new key.
    if (CacheFile::saveEntry(path.c_str(), newKey, "head", DataBuffer("body"), false, 0, 0, 0, "")) {
        std::uint32_t offset = 0;
        require(CacheFile::findEntrySummary(path.c_str(), newKey, offset, summary));
    }
}

/// The reader of the whole file and that of its header agree.
void useAsResourceFile(const test::TempDirectory& directory, std::string_view content) {
    ClsCache2 cache;
    XString root = XString::fromUtf8(directory.path());
    cache.AddRoot(root);
    StringBuffer path;
    cache.getFilenameQuiet(kKey, path);
    // The cache chooses the name, and the directory is its root, so the look-ups below meet the
    // input itself.
    directory.write(platform::fileNameOf(path.view()), content);

    const XString key = XString::fromUtf8(kKey);
    DataBuffer data;
    XString etag;
    SYSTEMTIME expiration;
    const bool fetched = cache.FetchFromCache(key, data);
    require(fetched == cache.GetEtag(key, etag) && fetched == cache.get_LastExpirationFetched(expiration));
    // The body must be the tail of the file, with the etag in front of it: in a file of 100 bytes,
    // a body of 90 leaves at most 10 for the etag.
    require(content.ends_with(data.text()) && etag.getSizeUtf8() + data.getSize() <= content.size());
    int deleted = 0;
    // This comes last because it may delete the file that the checks above read.
    cache.DeleteAllExpired(deleted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const test::TempDirectory directory;
    const std::string_view content = asText({bytes, size});
    useAsEntryFile(directory.write("0.caf", content));
    useAsResourceFile(directory, content);
    return 0;
}
