/*
 * Drives `ZipPipeline` from each form an entry's data can take to each other form, with the source
 * in memory, in a stream or in a file. The fixture's `transfer` does one such run and returns the
 * result as an `Entry`, which can be the source of the next run, so most tests chain two or more.
 * `forEveryRoute` repeats a check over the combinations that can go together. Tests steer
 * `transfer` through fixture members such as `password`, `piece`, `streamFails` and `monitor`, and
 * read `log` and `plainCrc` afterwards. Outside tools confirm the encrypted forms in both
 * directions.
 */
#include "compress/pipeline/ZipPipeline.h"

#include "base/OutputDataBuffer.h"
#include "base/ZipCRC.h"
#include "foundation/OutputFile.h"
#include "platform/Endian.h"
#include "support/Aborter.h"
#include "support/Deflating.h"
#include "support/EnvironmentSetting.h"
#include "support/FileSizeLimit.h"
#include "support/HeapUse.h"
#include "support/LineLog.h"
#include "support/Process.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"
#include "support/TricklingSource.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

// `Traditional` and `WinZip` encrypt data that may have been deflated before. `WholeData` has a
// deflate layer outside the encryption, so reading it starts with inflating.
enum class Cipher { None, Traditional, WinZip, WholeData };
enum class Origin { Memory, Stream, File };

/// The data of an entry, and what its record says.
struct Entry {
    // `data` holds the bytes as stored, while `crc` and `size` are the values reported for them.
    // `crc`, `dosTime` and `hasDescriptor` serve to check the password of a `Traditional` source.
    std::string data;
    bool deflated = false;
    Cipher cipher = Cipher::None;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint32_t dosTime = 0;
    bool hasDescriptor = false;
};

// `origin` says how the source is handed over; the other two say which form the output is to take.
// The form of the source is in its `Entry`.
struct Route {
    Origin origin = Origin::Memory;
    bool deflate = false;
    Cipher cipher = Cipher::None;
};

/// Prints an archive of one entry, whose data come on standard input.
constexpr const char* kWrapInArchive = R"(
import struct, sys
method, aes, crc, size = map(int, sys.argv[1:])
data = sys.stdin.buffer.read()
extra = struct.pack('<HHH2sBH', 0x9901, 7, 2, b'AE', 3, method) if aes else b''
fields = struct.pack('<5H3I2H', 20, 1, 99 if aes else method, 0, 33, crc, len(data), size, 1, len(extra))
local = b'PK\3\4' + fields + b'x' + extra + data
central = b'PK\1\2\24\0' + fields + bytes(14) + b'x' + extra
sys.stdout.buffer.write(local + central + struct.pack('<4s4H2IH', b'PK\5\6', 0, 0, 1, 1, len(central), len(local), 0))
)";

// Takes an archive apart by the fixed offsets of the zip format. A local header has 30 bytes, then
// name and extra field, whose lengths are at 26 and 28: with 4 and 11 bytes the data start at 45.
// CRC and sizes come from the central record, because an entry with a data descriptor (bit 3 of
// the flags at 6) may have zeros in its local header. Searching from the back avoids a chance
// match of the signature within the data.
Entry onlyEntryOf(const std::string& archive, Cipher cipher, bool deflated) {
    const auto word = [&](std::size_t offset) { return loadLittle<std::uint16_t>(&archive[offset]); };
    const auto central = [&](std::size_t offset) {
        return loadLittle<std::uint32_t>(&archive[archive.rfind("PK\1\2") + offset]);
    };
    const std::string data = archive.substr(30 + word(26) + word(28), central(20));
    return {data, deflated, cipher, central(16), central(24), word(10), (word(6) & 8) != 0};
}

// Each `transfer` builds a new pipeline, so nothing carries over between runs but the fixture's
// own members. A check that changes one of these must set it again before a run that needs another
// value.
class ZipPipelineTest : public testing::Test {
protected:
    /// Sets a pipeline up for all but its source and output.
    void setUp(ZipPipeline& pipeline, const Entry& from, const Route& route) const {
        // Gives 4 for `WinZip`, 1 for `WholeData` and 0 for the other two, the comparison turning
        // into 0 or 1. `Traditional` thus looks like no encryption here, and is told apart by
        // `setPwdCheck` for the source and `pwdProtect` for the output.
        const auto modeOf = [](Cipher cipher) { return cipher == Cipher::WinZip ? 4U : cipher == Cipher::WholeData; };
        pipeline.setSourceEncrypted(modeOf(from.cipher) != 0);
        pipeline.setSourceEncryption(modeOf(from.cipher), 256);
        pipeline.setPwdCheck(from.cipher == Cipher::Traditional, from.crc, from.dosTime, from.hasDescriptor);
        pipeline.setDecodePassword(password);
        pipeline.setInflate(from.deflated);
        pipeline.setDeflate(route.deflate);
        pipeline.setProgressMonitor(monitor);
        pipeline.setTempDir(tempDir.c_str());
        pipeline.encryptionMode = modeOf(route.cipher);
        pipeline.pwdProtect = route.cipher != Cipher::None;
        pipeline.keyLength = 256;
        // The output password is fixed, whereas the source is read with the member `password`. A
        // test can therefore give a wrong password for reading without changing what gets written.
        pipeline.password.setString("secret");
    }

    // Returns nothing if the run fails. With `out` given, the bytes go there and the returned
    // entry has empty `data`. Messages pile up in `log` until a test takes them.
    std::optional<Entry> transfer(const Entry& from, const Route& route, Output* out = nullptr) {
        ZipPipeline pipeline;
        setUp(pipeline, from, route);
        test::TricklingSource stream(asBytes(from.data), piece);
        if (streamFails)
            stream.failAtEnd();
        if (route.origin == Origin::Memory)
            pipeline.setSourceData(asBytes(from.data));
        else if (route.origin == Origin::Stream)
            pipeline.setSource(&stream);
        else
            pipeline.setSourceFile(directory.write("source", from.data).c_str());

        DataBuffer written;
        OutputDataBuffer memory(&written);
        pipeline.setOutput(out ? out : &memory);
        // Starts at 1 because some routes must report a CRC of 0, which an untouched zero would
        // feign.
        std::uint32_t crc = 1;
        const bool done = pipeline.run(crc, log);
        plainCrc = pipeline.getPlainCrc();
        // Checked after failed runs as well as successful ones: no temporary file may outlast the
        // run. It works because `temp` is used for nothing else, sources and outputs being kept in
        // `directory`.
        EXPECT_THAT(test::namesIn(temp.path()), IsEmpty());
        EXPECT_EQ(pipeline.getCompressedSize(), !done ? 0 : out ? out->tell() : written.getSize());
        if (!done)
            return std::nullopt;
        return Entry{std::string(written.text()), route.deflate, route.cipher, crc, pipeline.getUncompressedSize()};
    }

    // Throws if the run fails, so a test cannot go on with an entry that was not made.
    Entry make(Cipher cipher, bool deflate) { return transfer(stored, {Origin::Memory, deflate, cipher}).value(); }

    /// Calls `check` for every source and route that can go together.
    template <class Check>
    void forEveryRoute(Check check) {
        // `WholeData` appears with deflating alone, since the deflate layer is part of that form.
        const std::pair<Cipher, bool> forms[] = {
            {Cipher::None, false},   {Cipher::None, true},   {Cipher::Traditional, false}, {Cipher::Traditional, true},
            {Cipher::WinZip, false}, {Cipher::WinZip, true}, {Cipher::WholeData, true},
        };
        // All sources are made before the first check, because checks change `monitor` and
        // `streamFails`, which `transfer` reads.
        std::vector<Entry> sources;
        for (const auto& [cipher, deflate] : forms)
            sources.push_back(make(cipher, deflate));
        for (const Entry& from : sources) {
            for (const auto& [cipher, deflate] : forms) {
                for (const Origin origin : {Origin::Memory, Origin::Stream, Origin::File}) {
                    // A file can be the source for plain data only. That makes 7 sources by 7
                    // forms by 2 origins, plus 7 for the plain file: 105 calls of `check`.
                    if (origin == Origin::File && (from.deflated || from.cipher != Cipher::None))
                        continue;
                    SCOPED_TRACE(
                        testing::PrintToString(std::tuple(from.cipher, from.deflated, origin, cipher, deflate)));
                    check(from, Route{origin, deflate, cipher});
                }
            }
        }
    }

    const test::TempDirectory directory;
    const test::TempDirectory temp;
    // Must come after `temp`, whose path it uses, as members are initialised in order of
    // declaration.
    const test::EnvironmentSetting systemTemp{"TMPDIR", temp.path()};

    // The random bytes hardly shrink when deflated, so every form stays longer than 60,000 bytes.
    // The size limit of 40,000, the cut at 50,000 and the forged byte at 60,000 rely on that.
    const std::string text = test::sampleFeed(5) + test::randomBytes(61'000);
    const std::uint32_t textCrc = ZipCRC::getCRC(asBytes(text));
    const Entry stored{text};

    const char* password = "secret";
    std::string tempDir;
    // The text takes at least four pieces of this size, so a stream cannot be passed on in one
    // read.
    std::size_t piece = 20'001;
    bool streamFails = false;
    ProgressMonitor* monitor = nullptr;

    test::LineLog log;
    std::optional<std::uint32_t> plainCrc;
};

TEST_F(ZipPipelineTest, PeersReadWhatEveryRouteEncrypts) {
    const Entry deflated{test::gzipBody(test::outputOf({"gzip", "-n"}, text)), true};
    for (const Cipher cipher : {Cipher::Traditional, Cipher::WinZip}) {
        for (const Entry& from : {stored, deflated}) {
            for (const bool deflate : {false, true}) {
                SCOPED_TRACE(testing::PrintToString(std::tuple(cipher, from.deflated, deflate)));
                const Entry entry = transfer(from, {Origin::Stream, deflate, cipher}).value();
                const bool aes = cipher == Cipher::WinZip;
                // The size has to be that of the text and not `entry.size`: deflated data that go
                // into `WinZip` unopened are reported with their deflated size. For AES the CRC
                // passed is 0, which fits version 2 of the extra field, where the authentication
                // code takes its place.
                const auto wrap =
                    test::python(kWrapInArchive, {deflate ? "8" : "0", aes ? "1" : "0", std::to_string(entry.crc),
                                                  std::to_string(text.size())});
                const std::string archive = directory.write("a.zip", test::outputOf(wrap, entry.data));
                EXPECT_TRUE(test::outputOf(aes ? test::Command{"7z", "e", "-so", "-psecret", archive}
                                               : test::Command{"unzip", "-p", "-P", "secret", archive}) == text);
            }
        }
    }
}

TEST_F(ZipPipelineTest, ReadsWhatPeersEncrypt) {
    // `zip` checks the header against the time, and 7-Zip against the CRC.
    const std::tuple<test::Command, Cipher, bool> cases[] = {
        {{"zip", "-0", "-P", "secret"}, Cipher::Traditional, false},
        {{"zip", "-9", "-P", "secret"}, Cipher::Traditional, true},
        {{"7z", "a", "-psecret", "-mem=ZipCrypto", "-mm=Deflate"}, Cipher::Traditional, true},
        {{"7z", "a", "-psecret", "-mem=AES256", "-mm=Copy"}, Cipher::WinZip, false},
        {{"7z", "a", "-psecret", "-mem=AES256", "-mm=Deflate"}, Cipher::WinZip, true},
    };
    // Less than the 12 bytes of a traditional header or the 16 of an AES-256 salt, so a stream
    // must gather these over several reads.
    piece = 7;
    for (auto [command, cipher, deflated] : cases) {
        SCOPED_TRACE(testing::PrintToString(command));
        const std::string archive = directory / "a.zip";
        // Both tools update an archive that is already there, and `onlyEntryOf` needs one that
        // holds a single entry.
        std::remove(archive.c_str());
        command.insert(command.end(), {archive, directory.write("text", text)});
        test::outputOf(command);
        const Entry entry = onlyEntryOf(test::readFile(archive), cipher, deflated);
        for (const Origin origin : {Origin::Memory, Origin::Stream}) {
            const Entry plain = transfer(entry, {origin}).value();
            EXPECT_TRUE(plain.data == text);
            // The CRC is compared with that of the text and not with the record's, which may be 0
            // for AES.
            EXPECT_EQ(std::pair(plain.crc, plain.size), std::pair(textCrc, entry.size));
        }
    }
}

TEST_F(ZipPipelineTest, EveryFormBecomesEveryOtherAndTellsOfThePlainData) {
    forEveryRoute([&](const Entry& from, const Route& route) {
        const Entry entry = transfer(from, route).value();
        // Deflated, unencrypted data that are to stay deflated pass through as they are, so no CRC
        // of the plain data is known. `Traditional` is the exception: its header needs that CRC,
        // so the data are inflated to find it. From plain deflate to deflated `WinZip`, for
        // example, `opened` is false and `plainCrc` is empty, but to deflated `Traditional` it is
        // `textCrc`.
        const bool opened =
            !from.deflated || !route.deflate || from.cipher != Cipher::None || route.cipher == Cipher::Traditional;
        EXPECT_EQ(plainCrc, opened ? std::optional(textCrc) : std::nullopt);

        // Works out which bytes the reported CRC and size are about: for `WholeData` the encrypted
        // bytes inside the outer deflate layer, otherwise the text, or the deflated bytes if they
        // were not opened.
        const std::string described = route.cipher == Cipher::WholeData ? test::inflated(entry.data).value()
                                      : opened                          ? text
                                                                        : from.data;
        EXPECT_EQ(entry.crc, route.cipher == Cipher::WinZip ? 0 : ZipCRC::getCRC(asBytes(described)));
        EXPECT_EQ(entry.size, described.size());
        // Turning the result back into plain data also proves that the reported CRC is good enough
        // to check a `Traditional` header with.
        EXPECT_TRUE(transfer(entry, {}).value().data == text);
    });
}

TEST_F(ZipPipelineTest, AFullDiskOrAFailedReadFailsEveryRouteAndLeavesNoFile) {
    forEveryRoute([&](const Entry& from, const Route& route) {
        OutputFile full(platform::File::open(test::kFullDisk, platform::File::Mode::Write));
        EXPECT_FALSE(transfer(from, route, &full));
        // The remaining failures are tried with streams, the origin that can fail in the middle of
        // reading and that some routes must first save to a temporary file.
        if (route.origin != Origin::Stream)
            return;
        {
            OutputFile out(platform::File::open(directory / "out", platform::File::Mode::Write));
            const test::FileSizeLimit limit(40'000); // Temporary files meet this first.
            EXPECT_FALSE(transfer(from, route, &out));
        }
        Entry cut = from;
        // Shorter than every form, yet more than two pieces, so data have already flowed when the
        // stream fails. Without the failure, cut plain data would simply count as a shorter entry.
        cut.data.resize(50'000);
        streamFails = true;
        EXPECT_FALSE(transfer(cut, route));
        // The member outlives this check, and the next one starts with runs that must not fail for
        // this reason.
        streamFails = false;
    });
}

TEST_F(ZipPipelineTest, AnAbortFailsEveryRouteThatDoesNotEndInInflating) {
    test::Aborter aborter;
    forEveryRoute([&](const Entry& from, const Route& route) {
        ProgressMonitor aborting(&aborter, text.size());
        monitor = &aborting;
        // Where inflating is the last step, the run completes although an abort was asked for. A
        // `Traditional` stream is the exception, as `isPulled` says. Deflated `WinZip` data in
        // memory going to plain data therefore succeed, while the same data going to `Traditional`
        // fail.
        const bool endsInInflating =
            from.deflated && !route.deflate && (route.cipher == Cipher::None || route.cipher == Cipher::WinZip);
        const bool isPulled = from.cipher == Cipher::Traditional && route.origin == Origin::Stream;
        EXPECT_EQ(transfer(from, route).has_value(), endsInInflating && !isPulled);
        // Even a run that succeeds must have passed the request on to the monitor.
        EXPECT_TRUE(aborting.abortRequested());
    });
}

// Several of these routes handle the data in more than one step or read them twice, such as to
// find a CRC first. The amount must still come to the length of the text, and not to that of the
// deflated or encrypted bytes.
TEST_F(ZipPipelineTest, CountsEachPlainByteOnceAsProgress) {
    const Entry encrypted = make(Cipher::Traditional, true);
    const std::pair<Entry, Route> cases[] = {
        {stored, {Origin::Stream, true, Cipher::Traditional}},
        {stored, {Origin::File, true, Cipher::WinZip}},
        {encrypted, {Origin::Stream}},
        {encrypted, {Origin::Memory, false, Cipher::Traditional}},
    };
    for (const auto& [from, route] : cases) {
        // A total of ten times the text leaves room for bytes counted twice to show.
        ProgressMonitor counting(nullptr, 10 * text.size());
        monitor = &counting;
        EXPECT_TRUE(transfer(from, route));
        EXPECT_EQ(counting.getAmountDone(), text.size());
    }
}

TEST_F(ZipPipelineTest, EmptyDataCostOnlyWhatTheirFormNeeds) {
    // An empty deflate stream takes 2 bytes, and a traditional header adds 12, which makes 14.
    // AES-256 costs 16 bytes of salt, 2 to check the password and 10 of authentication code, 28 in
    // all; it stays at 28 with deflating, so no empty deflate stream is put inside.
    const std::tuple<Cipher, bool, std::size_t> cases[] = {
        {Cipher::None, false, 0},     {Cipher::None, true, 2},    {Cipher::Traditional, false, 0},
        {Cipher::WinZip, false, 28},  {Cipher::WinZip, true, 28}, {Cipher::Traditional, true, 14},
        {Cipher::WholeData, true, 2},
    };
    for (const auto& [cipher, deflate, size] : cases) {
        for (const Origin origin : {Origin::Memory, Origin::Stream}) {
            const Entry entry = transfer({}, {origin, deflate, cipher}).value();
            EXPECT_EQ(entry.data.size(), size);
            // Forms of 0 bytes are not read back: without a header, an empty `Traditional` source
            // has nothing to check the password against.
            EXPECT_TRUE(size == 0 || transfer(entry, {origin}).value().data.empty());
        }
    }

    ZipPipeline pipeline;
    setUp(pipeline, {}, {Origin::File, true, Cipher::WinZip});
    DataBuffer written;
    OutputDataBuffer out(&written);
    pipeline.setOutput(&out);
    pipeline.setSourceFile(directory.write("empty", "").c_str());
    pipeline.setSourceFileEmpty();
    // Replaces the 256 from `setUp`. The salt shrinks to 12 bytes with the key, so 12 + 2 + 10
    // makes the 24 expected below.
    pipeline.keyLength = 192;
    std::uint32_t crc = 0;
    EXPECT_TRUE(pipeline.run(crc, log));
    EXPECT_EQ(written.getSize(), 24U);
}

TEST_F(ZipPipelineTest, ThePaddingOfWholeDataEncryptionNeverReachesAnotherEntry) {
    const Entry deflated = make(Cipher::None, true);
    const Entry encrypted = transfer(deflated, {Origin::Memory, true, Cipher::WholeData}).value();
    // A block cipher fills up its last block, so decrypting can leave extra bytes behind the
    // deflate stream. Inflating stops at the end of the stream and would not notice them;
    // comparing sizes while the data stay deflated does.
    EXPECT_EQ(transfer(encrypted, {Origin::Memory, true}).value().data.size(), deflated.data.size());
}

TEST_F(ZipPipelineTest, DamagedDataFail) {
    Entry cut = make(Cipher::None, true);
    cut.data.pop_back();
    Entry forged = make(Cipher::WinZip, false);
    // One flipped bit in stored data still decrypts to something of the right length, so the
    // authentication code is what gives it away.
    forged.data[60'000] ^= 1;
    for (const Origin origin : {Origin::Memory, Origin::Stream, Origin::File}) {
        EXPECT_FALSE(transfer(cut, {origin}));
        EXPECT_FALSE(transfer(cut, {origin, true, Cipher::Traditional}));

        DataBuffer written;
        OutputDataBuffer out(&written);
        EXPECT_FALSE(transfer(forged, {origin}, &out));
        // Nothing may come out before the authentication code has been checked, so a source has to
        // be gone through to its end before its first byte is passed on.
        EXPECT_TRUE(written.empty());
    }
}

TEST_F(ZipPipelineTest, SaysWhyAnEncryptedSourceIsRefused) {
    const std::string incorrect = "error: Password incorrect for password-protected Zip";
    // Eleven bytes, one short of the header. Memory and streams find this out in different places
    // and log different messages.
    const Entry tooShort{"12345678901", false, Cipher::Traditional};
    EXPECT_FALSE(transfer(tooShort, {Origin::Memory}));
    EXPECT_THAT(log.take(), ElementsAre("error: Source is password-protected, but less than 12 bytes", incorrect));
    EXPECT_FALSE(transfer(tooShort, {Origin::Stream}));
    EXPECT_THAT(log.take(), ElementsAre("error: Failed to get encryption header for pwd-protect"));

    Entry entry = make(Cipher::Traditional, true);
    EXPECT_FALSE(transfer(entry, {Origin::File}));
    EXPECT_THAT(log.take(), ElementsAre("error: Source is password-protected, but not in memory", incorrect));

    // A wrong password would pass now and then; a wrong check value never does.
    entry.crc ^= 0x0100'0000;
    EXPECT_FALSE(transfer(entry, {Origin::Stream}));
    EXPECT_THAT(log.take(), ElementsAre(incorrect));

    // 7 is binary 111: the mark of a last block, then block type 3, which the deflate format
    // reserves. Inflating therefore fails at once.
    EXPECT_FALSE(transfer({"\x07", true, Cipher::WholeData}, {}));
    EXPECT_THAT(log.take(), ElementsAre("error: Failed to inflate to temp for AES decryption"));
    // This inflates well, but to 14 bytes, and AES needs a multiple of 16.
    EXPECT_FALSE(transfer({test::deflated("no whole block", 6), true, Cipher::WholeData}, {}));
    EXPECT_THAT(log.take(), Contains("error: Failed to AES decrypt file"));

    entry = make(Cipher::WinZip, true);
    password = "wrong";
    EXPECT_FALSE(transfer(entry, {Origin::Stream}));
}

// A traditional header carries a check value taken from the CRC, so the data are gone through once
// to find it before anything is written. If that first pass fails, the output must stay empty.
TEST_F(ZipPipelineTest, WritesNoTraditionalHeaderWithAWrongCheckValue) {
    test::Aborter aborter;
    ProgressMonitor aborted(&aborter, 1);
    // Brings the monitor to its end, and with it the abort request, before the pipeline starts.
    aborted.finish();
    monitor = &aborted;
    DataBuffer written;
    OutputDataBuffer out(&written);
    EXPECT_FALSE(transfer(stored, {Origin::File, true, Cipher::Traditional}, &out));
    EXPECT_FALSE(transfer(stored, {Origin::Memory, true, Cipher::Traditional}, &out));
    EXPECT_TRUE(written.empty());
    EXPECT_THAT(log.take(), ElementsAre("error: Failed to deflate to find CRC for password-protected Zip",
                                        "error: Failed to deflate from memory to find CRC for password-protected Zip"));

    // Overwrites the source file at a progress report, so that the CRC found in the first pass no
    // longer fits what the second pass reads.
    struct Meddler final : ProgressEvent {
        void percentDone(std::uint32_t /*percent*/, bool& /*abort*/) override { directory->write("source", "other"); }
        const test::TempDirectory* directory = nullptr;
    } meddler;
    meddler.directory = &directory;
    ProgressMonitor meddling(&meddler, text.size());
    monitor = &meddling;
    EXPECT_FALSE(transfer(stored, {Origin::File, true, Cipher::Traditional}));
    EXPECT_THAT(log.take(), ElementsAre("error: File changed while it was being encrypted"));
}

TEST_F(ZipPipelineTest, SaysWhatIsWrongWithItsSetUp) {
    DataBuffer written;
    OutputDataBuffer out(&written);
    // Runs a pipeline that is set up wrongly and returns the last message logged. `change` comes
    // after the rest of the set-up, so it can override it. For `Origin::Stream` no source is set
    // at all, which is how the missing source comes about.
    const auto failure = [&](const Entry& from, const Route& route, const std::function<void(ZipPipeline&)>& change) {
        ZipPipeline pipeline;
        setUp(pipeline, from, route);
        pipeline.setOutput(&out);
        if (route.origin == Origin::File)
            pipeline.setSourceFile((directory / "missing").c_str());
        else if (route.origin == Origin::Memory)
            pipeline.borrowSourceData(asBytes(text));
        if (change)
            change(pipeline);
        std::uint32_t crc = 0;
        EXPECT_FALSE(pipeline.run(crc, log));
        return log.take().back();
    };
    // Its data are not used; it serves to switch inflating on.
    const Entry deflated{"", true};
    const auto dropOutput = [](ZipPipeline& pipeline) { pipeline.setOutput(nullptr); };

    EXPECT_EQ(failure(deflated, {Origin::Stream}, {}), "error: Internal error: missing source!");
    EXPECT_EQ(failure({}, {}, dropOutput), "error: Internal error: missing output object!");
    EXPECT_EQ(failure({}, {}, [](ZipPipeline& pipeline) { pipeline.encryptionMode = 5; }),
              "error: Unknown encryption mode");
    // The number in the message tells which way through the pipeline tried to open the file; each
    // of the next four calls takes a different one.
    EXPECT_EQ(failure({}, {Origin::File}, {}), "error: Failed to open file for reading (4)");
    EXPECT_EQ(failure({}, {Origin::File, true}, {}), "error: Failed to open file for reading (5)");
    EXPECT_EQ(failure({}, {Origin::File, true, Cipher::WholeData}, {}), "error: Failed to open file for reading (6)");
    EXPECT_EQ(failure({}, {Origin::File, true, Cipher::Traditional}, {}), "error: Failed to open file for reading (7)");
    // The file is missing here too, but the message shows that the combination is refused before
    // any attempt to open it.
    EXPECT_EQ(failure(deflated, {Origin::File, true, Cipher::WinZip}, {}),
              "error: Internal Error: source should not be a file (24)");
    EXPECT_EQ(failure(deflated, {Origin::Memory, true, Cipher::WinZip}, dropOutput),
              "error: Internal Error: dest output is NULL (25)");
    EXPECT_TRUE(written.empty());
}

TEST_F(ZipPipelineTest, MakesTemporaryFilesOnlyWhereItCannotStream) {
    // No file can be created in a directory that does not exist, so a run that succeeds has made
    // no temporary file there.
    tempDir = directory / "missing";
    EXPECT_TRUE(transfer(make(Cipher::Traditional, true), {Origin::Stream}));
    EXPECT_TRUE(transfer(make(Cipher::WinZip, true), {Origin::Memory}));
    EXPECT_TRUE(transfer(stored, {Origin::Stream, true, Cipher::WinZip}));

    // The header needs the CRC of data that a stream yields just once, so they must be saved
    // first.
    EXPECT_FALSE(transfer(stored, {Origin::Stream, true, Cipher::Traditional}));
    EXPECT_FALSE(transfer(stored, {Origin::Stream, true, Cipher::WholeData}));
    EXPECT_THAT(log.take(),
                IsSupersetOf({"error: Failed to open temp file (1)", "error: Failed to open temp file (2)"}));
}

TEST_F(ZipPipelineTest, AStreamWinsWhenInflatingAndAFileWhenDeflating) {
    const std::string inStream = test::deflated("stream", 6);
    for (const bool inflate : {true, false}) {
        MemoryDataSource stream(asBytes(inStream));
        DataBuffer written;
        OutputDataBuffer out(&written);
        ZipPipeline pipeline;
        setUp(pipeline, {"", inflate}, {Origin::File, !inflate});
        pipeline.setSourceFile(directory.write("file", "file").c_str());
        pipeline.setSource(&stream);
        pipeline.setOutput(&out);
        std::uint32_t crc = 0;
        EXPECT_TRUE(pipeline.run(crc, log));
        // Also fixes the default level at 6, as `setUp` sets none.
        EXPECT_EQ(written.text(), inflate ? "stream" : test::deflated("file", 6));
    }
}

TEST_F(ZipPipelineTest, StreamsPassInConstantMemory) {
    struct HeapWatcher final : Output {
        // Measuring at each write catches the heap while data are in flight, when a buffer that
        // holds everything would show.
        std::size_t write(ByteView data) override {
            peak = std::max(peak, test::heapBytesInUse());
            size += data.size();
            return data.size();
        }
        std::uint64_t tell() const override { return size; }
        std::size_t peak = 0;
        std::uint64_t size = 0;
    };
    // Random bytes keep their size when deflated, so each entry is about 3 MB, well above the 1 MB
    // allowed below.
    const Entry large{test::randomBytes(3'000'000)};
    for (const Cipher cipher : {Cipher::Traditional, Cipher::WinZip, Cipher::WholeData}) {
        const Entry entry = transfer(large, {Origin::File, true, cipher}).value();
        HeapWatcher out;
        // Taken once `entry` exists, so that its own bytes count on both sides of the comparison.
        const std::size_t before = test::heapBytesInUse();
        EXPECT_TRUE(transfer(entry, {Origin::Stream, true, cipher}, &out));
        EXPECT_LT(out.peak, before + 1'000'000);
    }
}

TEST_F(ZipPipelineTest, CountsPastFourGibibytes) {
    // A 32-bit counter would wrap round and report 3.
    constexpr std::uint64_t kSize = (std::uint64_t{1} << 32) + 3;
    constexpr std::uint32_t kCrc = 0x2144'DF1C; // as zlib computes it

    /// Zero bytes, made as they are read.
    struct Zeros final : DataSource {
        bool readSource(ByteSpan buffer, std::size_t& got) override {
            // The minimum is taken in 64 bits, as `left` may not fit a narrower `size_t`; the
            // result is no larger than the buffer.
            got = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
            std::fill_n(buffer.begin(), got, std::uint8_t{0});
            left -= got;
            return true;
        }
        bool endOfStream() const override { return left == 0; }
        std::uint64_t left = kSize;
    };
    struct Counter final : Output {
        std::size_t write(ByteView data) override {
            size += data.size();
            return data.size();
        }
        std::uint64_t tell() const override { return size; }
        std::uint64_t size = 0;
    };
    Zeros zeros;
    // Zeros deflate to a small fraction of their size, so the result can be held in memory and
    // serve as the source of the second run. There `Counter` keeps just the length of the plain
    // data.
    DataBuffer deflated;
    OutputDataBuffer out(&deflated);
    ZipPipeline deflating;
    deflating.setSource(&zeros);
    deflating.setOutput(&out);
    deflating.setDeflate(true);
    deflating.setCompressionLevel(1);
    std::uint32_t crc = 0;
    ASSERT_TRUE(deflating.run(crc, log));
    EXPECT_EQ(crc, kCrc);
    EXPECT_EQ(deflating.getUncompressedSize(), kSize);
    EXPECT_EQ(deflating.getCompressedSize(), deflated.getSize());

    Counter plain;
    ZipPipeline inflating;
    inflating.borrowSourceData(deflated.view());
    inflating.setOutput(&plain);
    inflating.setInflate(true);
    ASSERT_TRUE(inflating.run(crc, log));
    EXPECT_EQ(plain.size, kSize);
    EXPECT_EQ(inflating.getUncompressedSize(), kSize);
    EXPECT_EQ(inflating.getPlainCrc(), kCrc);
}

} // namespace
} // namespace Zandrel
