#include "ArchiveFixture.h"
#include "support/TestData.h"
#include "zip/archive/ZipDn.h"

namespace Zandrel::test {
namespace {

std::string dataOf(const ZipEntryDn& entry) {
    DataBuffer data;
    return entry.Inflate(data) ? std::string(data.text()) : "(unreadable)";
}

TEST(ZipHandles, WalkTheListAfterARoundTrip) {
    ZipDn zip;
    for (const char* name : {"d/a", "b", "c", "e"})
        zip.AppendData(x(name), asBytes(name))->SetComment(x("note"));
    DataBuffer bytes;
    ASSERT_TRUE(zip.WriteToMemory(bytes));
    ASSERT_TRUE(zip.OpenFromMemory(bytes.view()));
    EXPECT_TRUE(zip.DeleteEntry(*zip.GetEntryByName(x("b"))));
    zip.GetEntryByIndex(1)->lookup()->clear();

    Names seen;
    for (auto entry = zip.FirstEntry(); entry; entry = entry->NextEntry()) {
        XString name;
        XString comment;
        entry->GetFileName(name);
        entry->GetComment(comment);
        seen.push_back(name.getUtf8() + (' ' + dataOf(*entry) + ' ') + comment.getUtf8());
    }
    EXPECT_EQ(seen, Names({"d\\a d/a note", "e e note"}));

    const TempDirectory directory;
    EXPECT_EQ(zip.Unzip(x(directory.path()), nullptr), 2);
    EXPECT_EQ(zip.Unzip(x(directory / "e/below"), nullptr), -1);
}

TEST(ZipHandles, AppendTheWholeOfAText) {
    ZipDn zip;
    EXPECT_EQ(toHex(dataOf(*zip.AppendUnicode(x("a"), x("é😀")))), "e9003dd800de");
    EXPECT_EQ(dataOf(*zip.AppendAnsi(x("b"), x("é€я😀!"))), "\xE9\x80!");
    EXPECT_EQ(dataOf(*zip.AppendBase64Text(x("c"), x("4B4C4A0600"))), "abc");
}

TEST(ZipHandles, KeepTheirEntriesAlive) {
    auto zip = ZipDn::create();
    const auto closed = zip->AppendData(x("a"), asBytes("closed"));
    const auto deleted = zip->AppendData(x("b"), asBytes("deleted"));
    EXPECT_TRUE(zip->DeleteEntry(*deleted));
    zip->CloseZip();
    const auto orphan = zip->AppendData(x("c"), asBytes("orphan"));
    zip.reset();

    EXPECT_EQ(closed->GetEntryType(), ClsZipEntry2::Kind::Cleared);
    EXPECT_EQ(dataOf(*closed), "(unreadable)");
    EXPECT_EQ(dataOf(*deleted), "deleted");
    EXPECT_EQ(deleted->NextEntry(), nullptr);
    EXPECT_EQ(dataOf(*orphan), "orphan");
}

TEST(ZipHandles, AnswerEmptilyWithoutAnObject) {
    XString text = x("untouched");
    const ZipEntryDn nothing;
    nothing.GetFileName(text);
    nothing.GetComment(text);
    EXPECT_EQ(nothing.GetEntryID(), 0U);
    EXPECT_EQ(nothing.NextEntry(), nullptr);
    EXPECT_FALSE(nothing.SaveXmlLog(x("log.xml")));

    ZipDn zip;
    EXPECT_FALSE(zip.DeleteEntry(nothing));
    zip.SetOemCodePage(850);
    zip.getZipSystem()->removeZip(zip.lookup()->GetObjectId(), 0);
    zip.GetComment(text);
    zip.GetDirectoryAsXML(text);
    EXPECT_EQ(zip.Unzip(x(""), nullptr), -1);
    EXPECT_FALSE(zip.UnzipIntoOk(x(""), nullptr));
    EXPECT_EQ(zip.AppendNew(x("a")), nullptr);
    EXPECT_EQ(zip.GetOemCodePage(), 437);
    EXPECT_STREQ(text.getUtf8(), "untouched");
}

} // namespace
} // namespace Zandrel::test
