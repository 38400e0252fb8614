/*
 * Runs chains of processing stages between a source and an awkward sink, and checks that bytes,
 * counts and CRCs survive the tight room. The first stage reads the source into its input buffer;
 * each later stage serves as the sink of the one before it, and the last one writes to the sink of
 * the fixture. Encrypted output is decrypted again to compare it with the input. The remaining
 * tests make the source, the monitor, the sink or the setup fail and expect the run to end with
 * false.
 */
#include "compress/pipeline/DataPipeline.h"

#include "base/FixedMemorySink.h"
#include "compress/pipeline/DeflateProcessor.h"
#include "compress/pipeline/ZipCrcProcessor.h"
#include "compress/pipeline/ZipDecodeProcessor.h"
#include "platform/FileOperations.h"
#include "support/Aborter.h"
#include "support/Deflating.h"
#include "support/Files.h"
#include "support/SampleFeed.h"
#include "support/TestData.h"
#include "support/TricklingSource.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;

/// Has little room, and at every third asking none.
class NarrowSink final : public DataSink {
public:
    bool writeSink(ByteView data) override {
        EXPECT_LE(data.size(), room);
        // Stages must have delivered all their data before the end is announced.
        EXPECT_FALSE(isInputFinished());
        // Kept even when the write is refused, so a test can see how much was offered.
        received += asText(data);
        return !refuses;
    }

    bool getFreeSpace(std::size_t& free) const override {
        free = room;
        // The stages must ask again after a refusal instead of giving up. The count is not reset
        // between runs.
        return ++m_askings % 3 != 0;
    }

    std::size_t room = 7001;
    bool refuses = false;
    std::string received;

private:
    mutable unsigned m_askings = 0;
};

class DataPipelineTest : public testing::Test {
protected:
    bool run(DataSource& source, const std::vector<DataProcessor*>& stages, ProgressMonitor* monitor = nullptr) {
        DataPipeline pipeline;
        stages.front()->setSource(&source);
        // Only the first stage needs a buffer from outside, and 60,000 bytes make longer inputs
        // take several reads. The list of stages must not be empty.
        stages.front()->allocInputBuffer(60'000);
        for (std::size_t i = 0; i < stages.size(); ++i) {
            // The cast gives both branches a common pointer type, as a stage and the sink are
            // related only through DataSink.
            stages[i]->setSink(i + 1 < stages.size() ? static_cast<DataSink*>(stages[i + 1]) : &sink);
            pipeline.addProcessor(stages[i]);
        }
        sink.received.clear();
        return pipeline.run(monitor);
    }

    bool run(std::string_view input, const std::vector<DataProcessor*>& stages, ProgressMonitor* monitor = nullptr) {
        MemoryDataSource source(asBytes(input));
        return run(source, stages, monitor);
    }

    static void protect(ZipCryptParams& stage) {
        stage.pwdProtect = true;
        stage.password.setString("secret");
        // The top two bytes, a1 and b2, end the encryption header in reverse order, where
        // decrypted() looks for them.
        stage.pwdCheckValue = 0xA1B2'0000;
    }

    /// What was received behind the header.
    std::string decrypted() const {
        PwdProtect cipher;
        cipher.setPassword("secret");
        cipher.initKeys();
        DataBuffer bytes(sink.received);
        // The header must be decrypted along with the rest, because each byte changes the keys for
        // the next. It is dropped only afterwards.
        cipher.decrypt(bytes.span());
        EXPECT_EQ(test::toHex(bytes.text().substr(10, 2)), "b2a1");
        return std::string(bytes.text().substr(PwdProtect::kHeaderSize));
    }

    const std::string text = test::sampleFeed(150) + test::randomBytes(120'000);
    NarrowSink sink;
};

TEST_F(DataPipelineTest, EveryByteGetsThroughAChainOfRingsIntoANarrowSink) {
    CrcProcessor first;
    ZipDecodeProcessor passThrough;
    DeflateProcessor deflater;
    ZipCrcProcessor encrypter;
    protect(encrypter);

    // The stages are used again, and the second input is a whole number of reads.
    for (const std::string& input : {text, text.substr(0, 120'000), std::string()}) {
        // Compression comes before encryption, since encrypted bytes would hardly shrink.
        ASSERT_TRUE(run(input, {&first, &passThrough, &deflater, &encrypter}));
        EXPECT_TRUE(sink.isInputFinished());
        EXPECT_TRUE(test::inflated(decrypted()) == input);
        EXPECT_EQ(first.getCrc(), ZipCRC::getCRC(asBytes(input)));
        EXPECT_EQ(deflater.getCrc(), first.getCrc());
        EXPECT_EQ(deflater.getNumBytesIn(), input.size());
        // The CRC covers what the stage took in, here the deflated data, not the header or the
        // encrypted bytes. The output count does include the 12 bytes of the header.
        EXPECT_EQ(encrypter.getCrc(), ZipCRC::getCRC(asBytes(decrypted())));
        EXPECT_EQ(encrypter.getNumBytesOut(), deflater.getNumBytesOut() + 12);
        EXPECT_EQ(encrypter.getNumBytesOut(), sink.received.size());
    }
}

TEST_F(DataPipelineTest, TheHeaderAndTheLastBlockWaitForRoom) {
    // Less than the 12-byte header, so that one must go out in parts. The empty input adds the two
    // bytes of an empty deflate block, 14 in all.
    sink.room = 5;
    DeflateProcessor deflater;
    protect(deflater);
    ASSERT_TRUE(run("", {&deflater}));
    EXPECT_EQ(test::toHex(decrypted()), "0300");
    EXPECT_EQ(deflater.getNumBytesOut(), 14U);

    const std::string firstHeader = sink.received;
    ASSERT_TRUE(run("", {&deflater}));
    // Same input and password, yet other bytes: the header differs from run to run.
    EXPECT_NE(sink.received, firstHeader);

    // In this mode the stage neither adds the header nor encrypts, although pwdProtect is still
    // set.
    deflater.encryptionMode = ZipCryptParams::kWinZipAes;
    ASSERT_TRUE(run("", {&deflater}));
    EXPECT_EQ(test::toHex(sink.received), "0300");
}

TEST_F(DataPipelineTest, ReadsALentBlockWhereItLiesAndLeavesItUnchanged) {
    DataBuffer block("123456789"sv);
    MemoryDataSource source(block.view());
    ZipCrcProcessor stage;
    protect(stage);
    stage.setSource(&source);
    // The buffer is the very memory that the source reads from, so encrypting in place would alter
    // the caller's block.
    stage.setInputBuffer(block.span());
    stage.setSink(&sink);
    DataPipeline pipeline;
    pipeline.addProcessor(&stage);

    ASSERT_TRUE(pipeline.run(nullptr));
    EXPECT_EQ(decrypted(), "123456789");
    EXPECT_EQ(block.text(), "123456789");
    EXPECT_EQ(stage.getCrc(), 0xCBF43926);

    const test::TempDirectory directory;
    // The stream lasts until the end of this statement, so the text is on disk when the file is
    // read next.
    stage.dumpState(platform::openStream(directory / "state", "w").get());
    EXPECT_EQ(test::readFile(directory / "state"),
              "ZipCrcProcessor --- source fed\n  m_inputByteCount = 9\n  m_outputByteCount = 21\n"
              "  #unprocessed bytes = 0\n  (if source fed) m_dataToSendSize = 0\n");
}

TEST_F(DataPipelineTest, StopsAtTheFirstFailureWithoutEndingTheStages) {
    CrcProcessor first;
    CrcProcessor second;

    test::TricklingSource unreadable(asBytes(text), 50'000);
    unreadable.failAtEnd();
    EXPECT_FALSE(run(unreadable, {&first, &second}));

    test::Aborter aborter;
    ProgressMonitor monitor(&aborter, text.size());
    first.setProgressMonitor(&monitor);
    EXPECT_FALSE(run(text, {&first}, &monitor));
    // The run stops after a single read of the input buffer.
    EXPECT_EQ(first.getNumBytesIn(), 60'000U);

    sink.refuses = true;
    EXPECT_FALSE(run(text, {&first}));
    // One write as large as the room was offered, and none after its refusal.
    EXPECT_EQ(sink.received.size(), sink.room);

    // A stage hands out its CRC only once it has been ended, so 0 after three failed runs shows
    // that none ended it.
    EXPECT_EQ(first.getCrc(), 0U);
    EXPECT_FALSE(sink.isInputFinished());
}

TEST_F(DataPipelineTest, FailsWhereItCouldNeverFinish) {
    // The same pipeline is kept and gains one missing part per step, so each failure has a single
    // cause.
    DataPipeline pipeline;
    EXPECT_FALSE(pipeline.run(nullptr));

    MemoryDataSource source(asBytes(text));
    CrcProcessor stage;
    stage.setSource(&source);
    pipeline.addProcessor(&stage);
    EXPECT_FALSE(pipeline.run(nullptr)) << "no sink";

    std::uint8_t block[10];
    FixedMemorySink small;
    small.setBuffer(block);
    stage.setSink(&small);
    EXPECT_FALSE(pipeline.run(nullptr)) << "no input buffer";

    stage.allocInputBuffer(100);
    // Ten bytes fit and then no room ever comes back, so the run has to give up instead of asking
    // forever.
    EXPECT_FALSE(pipeline.run(nullptr)) << "a sink that is full";
    EXPECT_EQ(stage.getNumBytesOut(), sizeof block);
}

} // namespace
} // namespace Zandrel
