/*
 * Tests the streaming classes over files: a source that reads and searches, an output that writes
 * and seeks, a sink that counts what it forwards, and loaders for whole files or their start.
 * Sources and outputs may open a file themselves or borrow one that the caller keeps. End of data
 * and failure both stop a stream, so separate error flags tell them apart. Sizes and positions
 * must hold beyond 32 bits.
 */
#include "foundation/FileData.h"
#include "foundation/FileDataSink.h"
#include "foundation/FileDataSource.h"
#include "foundation/OutputFile.h"
#include "platform/FileOperations.h"
#include "support/Files.h"
#include "support/LineLog.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Zandrel {
namespace {

using platform::File;

// The low byte comes first in the file: 4D is 'M', 41 'A', 52 'R' and 4B 'K'.
constexpr std::uint32_t kMarker = 0x4B52414D; // "MARK"
// The first size whose low 32 bits are zero.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

class FileStreams : public testing::Test {
protected:
    // Each call overwrites the same file, so one source should be finished before the next is
    // made.
    std::unique_ptr<FileDataSource> sourceOf(std::string_view content) {
        return FileDataSource::openUtf8(m_dir.write("source 🙂", content).c_str(), m_log);
    }

    // Stops at the first read of zero bytes, which an error gives as well as the end. Callers who
    // care must ask hadReadError().
    static std::string drain(DataSource& source) {
        std::string all;
        std::uint8_t chunk[1000];
        while (const std::size_t got = source.fread(chunk))
            all += asText({chunk, got});
        return all;
    }

    test::TempDirectory m_dir;
    test::LineLog m_log;
};

TEST_F(FileStreams, SourceDeliversTheFileAndThenEnds) {
    const std::string content = test::randomBytes(2500);
    const auto source = sourceOf(content);
    EXPECT_EQ(source->getFileSize(), 2500U);
    EXPECT_TRUE(source->isAt(m_dir / "source 🙂"));
    EXPECT_EQ(drain(*source), content);
    EXPECT_EQ(source->getNumBytesRead(), 2500U);
    EXPECT_TRUE(source->endOfStream());
    EXPECT_FALSE(source->hadReadError());
    EXPECT_FALSE(FileDataSource::openUtf8((m_dir / "missing").c_str(), m_log));
}

TEST_F(FileStreams, SourceLeavesABorrowedFileOpen) {
    File file = File::open(m_dir.write("empty", ""), File::Mode::Read);
    FileDataSource source(file);
    std::uint8_t byte[1];
    std::size_t got = 1;
    // The end is noticed by a read that returns nothing, not in advance, even for an empty file.
    EXPECT_FALSE(source.endOfStream());
    EXPECT_TRUE(source.readSource(byte, got));
    EXPECT_EQ(got, 0U);
    EXPECT_TRUE(source.endOfStream());
    // Reaching the end must not close a file that belongs to the caller.
    EXPECT_TRUE(file.isOpen());
}

TEST_F(FileStreams, AFailedReadCanBeToldFromTheEnd) {
    // A file opened for appending cannot be read, which makes each read fail.
    File unreadable = File::open(m_dir.write("log", "content"), File::Mode::Append);
    FileDataSource source(unreadable);
    std::uint8_t byte[1];
    std::size_t got = 0;
    EXPECT_FALSE(source.readSource(byte, got));
    // A failure also counts as the end, so loops that wait for the end stop; hadReadError() is
    // what distinguishes the two.
    EXPECT_TRUE(source.endOfStream());
    EXPECT_TRUE(source.hadReadError());
    EXPECT_FALSE(source.readSource(byte, got));

    // Setting a file again, even the same one, clears the error.
    source.setHandle(unreadable);
    EXPECT_FALSE(source.hadReadError());
    std::uint64_t skipped = 0;
    EXPECT_FALSE(source.skipToMarker(kMarker, skipped));
    EXPECT_TRUE(source.hadReadError());
}

TEST_F(FileStreams, SourceFindsAMarkerWhereverChunksEnd) {
    // Filling with 'M' makes each byte a possible start of the marker, so the search must recover
    // from false starts. At 252 the marker ends on byte 255; at 253 it runs across byte 256.
    for (const std::size_t offset : {0, 252, 253, 255, 256, 19'998, 20'249, 20'250, 20'252, 45'000}) {
        const auto source = sourceOf(std::string(offset, 'M') + "MARKrest");
        std::uint64_t skipped = 0;
        ASSERT_TRUE(source->skipToMarker(kMarker, skipped)) << offset;
        // The marker itself is consumed but not counted as skipped.
        EXPECT_EQ(skipped, offset);
        // Bytes that were fetched together with the marker must still be delivered.
        EXPECT_EQ(drain(*source), "rest");
        // Counts the four bytes of "rest" but not those passed over by the search.
        EXPECT_EQ(source->getNumBytesRead(), 4U);
    }
    for (const char* content : {"", "MAR", "no marker"}) {
        const auto source = sourceOf(content);
        std::uint64_t skipped = 0;
        EXPECT_FALSE(source->skipToMarker(kMarker, skipped));
        // A missing or incomplete marker is an ordinary end of data, not a read error.
        EXPECT_FALSE(source->hadReadError());
    }
}

TEST_F(FileStreams, OutputsOverwriteAndReturnToTheEnd) {
    // The steps turn "abcdef" into "aXYdef", leave the position at 3 after the refused seek, and
    // then add "g" as the seventh byte.
    const auto exercise = [](OutputFile& out) {
        EXPECT_TRUE(out.writeAll(asBytes("abcdef")));
        EXPECT_TRUE(out.seek(1));
        EXPECT_TRUE(out.writeAll(asBytes("XY")));
        EXPECT_EQ(out.tell(), 3U);
        EXPECT_FALSE(out.seek(UINT64_MAX));
        EXPECT_EQ(out.tell(), 3U);
        EXPECT_TRUE(out.seekToEnd());
        EXPECT_TRUE(out.writeAll(asBytes("g")));
        EXPECT_EQ(out.tell(), 7U);
        EXPECT_TRUE(out.close());
        // A closed output refuses further seeking instead of failing hard.
        EXPECT_FALSE(out.seekToEnd());
    };
    exercise(*OutputFile::createForWrite((m_dir / "file 🙂").c_str(), m_log));
    const platform::Stream stream = platform::openStream(m_dir / "stream", "wb");
    OutputFile overStream(stream.get());
    exercise(overStream);
    EXPECT_EQ(test::readFile(m_dir / "file 🙂"), "aXYdefg");
    // The stream is still held here, so close() must already have pushed its buffered bytes to the
    // file.
    EXPECT_EQ(test::readFile(m_dir / "stream"), "aXYdefg");
    EXPECT_FALSE(OutputFile::createForWrite((m_dir / "no/such").c_str(), m_log));
}

TEST_F(FileStreams, AppendingCountsBeyondFourGiB) {
    const std::string path = m_dir.write("sparse", "");
    // Extending the file writes no data, which keeps this large file cheap on file systems with
    // sparse files.
    std::filesystem::resize_file(path, kFourGiB + 1000);
    File file = OutputFile::openForAppendUtf8(path.c_str(), m_log);
    OutputFile out(file, OutputFile::Appending{});
    // The position starts at the existing size, and cutting it to 32 bits would give 1000.
    EXPECT_EQ(out.tell(), kFourGiB + 1000);
    EXPECT_TRUE(out.writeAll(asBytes("0123456789")));
    EXPECT_EQ(out.tell(), kFourGiB + 1010);
    EXPECT_TRUE(out.close());
    // The borrowed file stays usable after the output over it is closed.
    EXPECT_EQ(file.size(), kFourGiB + 1010);

    EXPECT_FALSE(FileData::loadFile(path.c_str(), m_log));
}

TEST_F(FileStreams, SinkCountsWhatItPassesOn) {
    const auto out = OutputFile::createForWrite((m_dir / "out").c_str(), m_log);
    FileDataSink sink;
    // Without an output the data is refused and not counted, so the total below is 4 and not 8.
    EXPECT_FALSE(sink.writeSink(asBytes("lost")));
    sink.setOutput(out.get());
    EXPECT_TRUE(sink.writeSink({}));
    EXPECT_TRUE(sink.writeSink(asBytes("kept")));
    EXPECT_EQ(sink.getByteCount(), 4U);
    EXPECT_FALSE(sink.hadWriteError());
    // Read while the output is still open: its writes reach the file without waiting for close().
    EXPECT_EQ(test::readFile(m_dir / "out"), "kept");
}

TEST_F(FileStreams, AFullDiskIsReported) {
    const auto out = OutputFile::createForWrite(test::kFullDisk, m_log);
    FileDataSink sink(*out);
    EXPECT_FALSE(sink.writeSink(asBytes("x")));
    EXPECT_TRUE(sink.hadWriteError());
    // The error sticks: an empty write, which succeeds on a healthy sink, now fails too.
    EXPECT_FALSE(sink.writeSink({}));
    EXPECT_EQ(sink.getByteCount(), 0U);
    EXPECT_FALSE(out->close());

    const platform::Stream stream = platform::openStream(test::kFullDisk, "wb");
    OutputFile buffered(stream.get());
    // The stream takes the byte into its buffer, so the full disk comes to light at close().
    // Callers must check that result as well.
    EXPECT_TRUE(buffered.writeAll(asBytes("x")));
    EXPECT_FALSE(buffered.close());
}

TEST_F(FileStreams, LoadedFilesEndInFourZeros) {
    for (const std::string content : {"", "some text"}) {
        const auto data = FileData::loadFile(m_dir.write("data", content).c_str(), m_log);
        ASSERT_TRUE(data);
        // As with DataBuffer, the four zeros lie past the reported size.
        EXPECT_EQ(asText({data->getData(), data->getSize() + 4}), content + std::string(4, '\0'));
    }
    std::uint8_t start[20];
    // The buffer may be larger than the file; the result is the number of bytes actually read, and
    // 0 for a file that cannot be opened.
    EXPECT_EQ(FileData::readFileStart((m_dir / "data").c_str(), start, m_log), 9U);
    EXPECT_EQ(FileData::readFileStart((m_dir / "data").c_str(), {start, 4}, m_log), 4U);
    EXPECT_EQ(asText({start, 4}), "some");
    EXPECT_EQ(FileData::readFileStart((m_dir / "missing").c_str(), start, m_log), 0U);
    EXPECT_FALSE(FileData::loadFile((m_dir / "missing").c_str(), m_log));
}

} // namespace
} // namespace Zandrel
