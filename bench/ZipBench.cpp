/*
 * Compares our zip code with the zip and unzip programs on one tree of many small files and a
 * large one, and compares opening and searching a big archive with doing so on a small one. The
 * tree and the archive that zip makes of it are built once and shared: writers are held against
 * that archive's size, and both extractors unpack it. Each timed run gets a fresh directory, whose
 * content is checked while the clock is stopped. Before our writer is timed, a separate pass
 * checks the heap used for a huge entry.
 */
#include "platform/File.h"
#include "support/Comparison.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/ZipHeapWatcher.h"
#include "zip/archive/ZipDn.h"

#include <cstdio>
#include <filesystem>

namespace Zandrel::bench {
namespace {

constexpr std::size_t kMegabyte = 1'000'000;
constexpr int kSmallFiles = 10'000;
constexpr int kFilesPerDirectory = 100;
constexpr std::size_t kSmallFileSize = 1'000;
constexpr std::size_t kLargeFileSize = 100 * kMegabyte;
// 10,000 files of 1,000 bytes and one of 100,000,000 make 110,000,000 bytes. Writing and
// extracting are both counted by this uncompressed size.
constexpr std::int64_t kTreeSize = kSmallFiles * kSmallFileSize + kLargeFileSize;

const std::string& feed() {
    static const std::string text = test::sampleFeed(11'000).substr(0, 10 * kMegabyte);
    return text;
}

void writeFeeds(const std::string& path, std::size_t size) {
    auto file = platform::File::open(path, platform::File::Mode::Write);
    // Repeats the feed and cuts the last copy to fit. With a feed of 10,000,000 bytes, a size of
    // 25,000,000 takes two whole copies and one of 5,000,000.
    for (std::size_t written = 0; written < size; written += feed().size())
        require(file.write(asBytes(feed()).first(std::min(feed().size(), size - written))), "cannot write " + path);
}

/// The files to be zipped, and what zip makes of them.
struct Tree {
    Tree() {
        for (int n = 0; n < kSmallFiles; ++n) {
            const std::string name = std::to_string(n / kFilesPerDirectory) + '/' + std::to_string(n) + ".txt";
            // The remainder keeps the start at least 1,000 bytes before the feed's end, so each
            // piece has its full length. With a feed of 10,000,000 bytes, file 1234 goes to
            // 12/1234.txt and starts at byte 1,234,000.
            files.write(name, feed().substr(n * kSmallFileSize % (feed().size() - kSmallFileSize), kSmallFileSize));
        }
        writeFeeds(files / "large.txt", kLargeFileSize);
        runZip(archive);
    }

    // The directory is changed so that "." names the tree and the entries get relative names. The
    // archive's path should be absolute, as a relative one would be looked up inside the tree.
    void runZip(const std::string& path) const {
        const test::CurrentDirectory inside(files.path());
        test::outputOf({"zip", "-6", "-qr", path, "."});
    }

    test::TempDirectory files;
    // Kept apart from `files`, so that the archive does not become part of the tree it is made
    // from. It must be declared before `archive`, whose initializer uses it.
    test::TempDirectory home;
    std::string archive = home / "peer.zip";
};

const Tree& tree() {
    static const Tree one;
    return one;
}

void zipDirectory(const std::string& directory, const std::string& archive, ZipCallback* callback) {
    ZipDn zip;
    int count = 0;
    // The base directory is set first, since the pattern "*" is then matched beneath it.
    zip.SetAppendFromDir(XString::fromUtf8(directory));
    require(zip.NewZip(XString::fromUtf8(archive)) && zip.AppendFiles(XString::fromUtf8("*"), true, nullptr, count) &&
                zip.WriteZipAndClose(callback),
            "we cannot write the archive");
}

void extract(const std::string& archive, const std::string& directory, ZipCallback* callback) {
    ZipDn zip;
    require(zip.OpenZip(XString::fromUtf8(archive)) && zip.Extract(XString::fromUtf8(directory), callback),
            "we cannot extract the archive");
}

void checkHeapOfAHugeEntry() {
    constexpr std::size_t kHugeSize = std::size_t{1} << 30;
    constexpr std::size_t kHeapLimit = 64 * kMegabyte;
    const test::TempDirectory in;
    const test::TempDirectory out;
    writeFeeds(in / "huge.txt", kHugeSize);

    test::ZipHeapWatcher watcher;
    zipDirectory(in.path(), out / "huge.zip", &watcher);
    extract(out / "huge.zip", out.path(), &watcher);
    test::outputOf({"cmp", in / "huge.txt", out / "huge.txt"});
    std::printf("zip: an entry of 1 GiB is written and extracted in %.1f MB of heap\n",
                static_cast<double>(watcher.growth()) / kMegabyte);
    // The number of looks shows that the callbacks really came while the work went on; with few of
    // them, a small growth would prove little. The limit of 64 MB is far below the entry's
    // 1,073,741,824 bytes, so holding the entry whole would fail.
    require(watcher.looks() > 100 && watcher.growth() < kHeapLimit, "a huge entry takes too much heap");
}

/// Times `work` in a new directory each time. Neither `check` nor the removal of the directory counts.
template <class Work, class Check>
void measureOnTree(benchmark::State& state, Work work, Check check) {
    tree();
    for ([[maybe_unused]] auto iteration : state) {
        {
            // The inner braces end the life of `out` while the clock is stopped. If ResumeTiming
            // moved inside them, the removal of thousands of files would be timed.
            const test::TempDirectory out;
            work(out);
            state.PauseTiming();
            check(out);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kTreeSize);
}

void checkArchive(const test::TempDirectory& out) {
    test::outputOf({"unzip", "-tq", out / "a.zip"});
    const auto size = std::filesystem::file_size(out / "a.zip");
    // Allows up to two percent more than zip: against an archive of 30,000,000 bytes, ours must
    // stay below 30,600,000.
    require(size < std::filesystem::file_size(tree().archive) * 102 / 100, "the archive is larger than zip's");
}

void checkExtracted(const test::TempDirectory& out) {
    test::outputOf({"diff", "-rq", tree().files.path(), out.path()});
}

void ourWrite(benchmark::State& state) {
    // The library may call this function several times while it looks for a number of iterations,
    // and the rounds call it again. The static makes the heap check run once per process, ahead of
    // the timed loop.
    [[maybe_unused]] static const bool once = (checkHeapOfAHugeEntry(), true);
    measureOnTree(
        state, [](const auto& out) { zipDirectory(tree().files.path(), out / "a.zip", nullptr); }, checkArchive);
}

void zipWrite(benchmark::State& state) {
    measureOnTree(
        state, [](const auto& out) { tree().runZip(out / "a.zip"); }, checkArchive);
}

void ourExtract(benchmark::State& state) {
    measureOnTree(
        state, [](const auto& out) { extract(tree().archive, out.path(), nullptr); }, checkExtracted);
}

void unzipExtract(benchmark::State& state) {
    const auto unzip = [](const auto& out) { test::outputOf({"unzip", "-q", tree().archive, "-d", out.path()}); };
    measureOnTree(state, unzip, checkExtracted);
}

/// Reaches every entry in each of the ways that a handle has.
void visitAll(const XString& archive, int entries) {
    ZipDn zip;
    require(zip.OpenZip(archive), "we cannot open the archive");
    int index = 0;
    XString name;
    for (auto entry = zip.FirstEntry(); entry; entry = entry->NextEntry(), ++index) {
        entry->GetFileName(name);
        const std::uint32_t id = entry->GetEntryID();
        // The three lookups must lead to the entry that the walk has reached. Names must therefore
        // be unique in the archive, as a repeated one could give another entry's ID.
        require(zip.GetEntryByIndex(index)->GetEntryID() == id && zip.GetEntryByID(id)->GetEntryID() == id &&
                    zip.GetEntryByName(name)->GetEntryID() == id,
                "we find the wrong entry");
    }
    require(index == entries, "we miss entries");
}

// Items are entries, so the speed is per entry whatever the archive's size. The archive is made
// before the loop, and opening it is timed along with the walk.
template <int entries>
void visit(benchmark::State& state) {
    const test::TempDirectory directory;
    test::outputOf(test::python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for n in range(int(sys.argv[2])):
        z.writestr(f'folder{n // 100}/file{n}.txt', str(n))
)",
                                {directory / "a.zip", std::to_string(entries)}));
    for ([[maybe_unused]] auto iteration : state)
        visitAll(XString::fromUtf8(directory / "a.zip"), entries);
    state.SetItemsProcessed(state.iterations() * entries);
}

const Registration writing({"zip-write", "zip -6", ourWrite, zipWrite});
const Registration extracting({"zip-extract", "unzip", ourExtract, unzipExtract});
// Both sides run our code, one on ten times as many entries. A ratio near 1 means that the cost
// per entry does not grow; lookups that scan the whole list would pull it towards 0.1.
const Registration scaling({"zip-scaling", "ourselves at 6,000", visit<60'000>, visit<6'000>});

} // namespace
} // namespace Zandrel::bench
