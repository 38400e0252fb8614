/*
 * Gives the archive tests their common ground: an archive object with a target path and temporary
 * directories, a recorder for its callbacks, and helpers that turn archives and directory trees
 * into values that compare in one expectation. Tests derive from the fixture, fill `zip` through
 * `add` or `openPythonZip`, and read the outcome through `names`, `dataOf` and `story`. After each
 * test the fixture checks that no temporary file was left behind.
 */
#pragma once

#include "../PythonZip.h"
#include "zip/archive/ClsZip2.h"
#include "zip/entry/ZipCallback.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>

namespace Zandrel::test {

using Names = std::vector<std::string>;
using Contents = std::map<std::string, std::string>;

inline XString x(std::string_view text) {
    return XString::fromUtf8(text);
}

/// What lies below a directory. A subdirectory's name ends with a slash.
inline Contents treeOf(const std::string& directory) {
    Contents tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(directory)) {
        // Cuts off the directory and one slash, so `directory` must be given without a slash at
        // its end. Below /t/out, the path /t/out/a/x.txt becomes a/x.txt.
        const std::string name = item.path().string().substr(directory.size() + 1);
        tree[item.is_directory() ? name + '/' : name] = item.is_directory() ? "" : readFile(item.path());
    }
    return tree;
}

/// "name=data;" for each entry, as Python's zipfile reads them, and then the comment.
inline std::string readByPython(const std::string& path, const std::string& password = "") {
    // Passing the entry itself rather than its name reads the right data even where two entries
    // share a name. zipfile checks the CRC as it reads, so damaged data does not pass.
    return outputOf(python(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for i in z.infolist():
    sys.stdout.buffer.write(i.filename.encode() + b'=' + z.read(i, sys.argv[2].encode()) + b';')
sys.stdout.buffer.write(z.comment)
)",
                           {path, password}));
}

/// Notes the hooks that it hears as lines, and answers yes to those whose line is `yesTo`.
struct HookRecorder final : ZipCallback {
    explicit HookRecorder(std::string line = "") : yesTo(std::move(line)) {}

    void ToBeAdded(const char* path, std::uint64_t size, bool& exclude) override { exclude = hear("add?", path, size); }
    void FileAdded(const char* path, std::uint64_t size, bool& abort) override { abort = hear("added", path, size); }
    void ToBeZipped(const char* name, std::uint64_t size, bool& exclude) override {
        exclude = hear("zip?", name, size);
    }
    // Reports the stored size, whereas the unzip hooks below report their third argument.
    void FileZipped(const char* name, std::uint64_t, std::uint64_t stored, bool& abort) override {
        abort = hear("zipped", name, stored);
    }
    void ToBeUnzipped(const char* name, std::uint64_t, std::uint64_t size, bool& exclude) override {
        exclude = hear("unzip?", name, size);
    }
    void FileUnzipped(const char* name, std::uint64_t, std::uint64_t size, bool& abort) override {
        abort = hear("unzipped", name, size);
    }
    // This hook and the abort check answer to the bare words "percent" and "poll" and leave no
    // line in `heard`, as the number of their calls would make the expected lists unstable.
    void WriteZipPercentDone(std::uint32_t, bool& abort) override { abort = yesTo == "percent"; }
    void UnzipPercentDone(std::uint32_t percent, bool&) override { unzipPercent = percent; }
    void ZipAbortCheck(bool& abort) override { abort = yesTo == "poll"; }
    void AddFilesBegin() override { heard.emplace_back("begin"); }
    void WriteZipBegin() override { heard.emplace_back("begin"); }
    void UnzipBegin() override { heard.emplace_back("begin"); }
    void AddFilesEnd() override { heard.emplace_back("end"); }
    void WriteZipEnd() override { heard.emplace_back("end"); }
    void UnzipEnd() override { heard.emplace_back("end"); }

    bool hear(const std::string& hook, const char* name, std::uint64_t size) {
        // emplace_back returns the new element, so the line is noted and compared in one step. A
        // line reads like "added a.txt 1".
        return heard.emplace_back(hook + ' ' + name + ' ' + std::to_string(size)) == yesTo;
    }

    std::string yesTo;
    Names heard;
    std::uint32_t unzipPercent = 0;
};

/// An empty archive that would be written to `path`, with a temporary directory of its own.
class ArchiveFixture : public testing::Test {
protected:
    ArchiveFixture() {
        // The members below are already built when this body runs. put_FileNameX just names the
        // file; nothing is written until a test asks for it.
        zip.put_FileNameX(x(path));
        zip.put_TempDirX(x(scratch.path()));
    }

    // Runs while `zip` is still alive, so the library has to remove its temporary files when an
    // operation ends and not when the archive is destroyed.
    void TearDown() override { EXPECT_THAT(namesIn(scratch.path()), testing::IsEmpty()); }

    /// Opens `path` after Python has written it.
    void openPythonZip(const std::string& statements) {
        // A failed ASSERT in a helper leaves the helper alone, so the calling test goes on with
        // whatever `zip` then holds.
        ASSERT_TRUE(zip.OpenZip(x(directory.write("a.zip", pythonZip(statements))))) << story();
    }

    ClsZipEntry2* add(std::string_view name, std::string_view data) {
        // The result is null when the entry is refused, for instance for lack of a name.
        return zip.appendDataCore("AppendData", x(name), asBytes(data));
    }

    Names names() const {
        Names all;
        for (int index = 0; index < zip.get_NumEntries(); ++index)
            all.push_back(zip.GetEntryByIndex(index)->name());
        return all;
    }

    std::string dataOf(std::string_view name) const {
        const ClsZipEntry2* entry = zip.GetEntryByName(x(name));
        DataBuffer data;
        // A missing entry and one that fails to inflate give the same text, so a failed comparison
        // shows it in place of the data.
        return entry && entry->Inflate(data) ? std::string(data.text()) : "(unreadable)";
    }

    std::string comment() const {
        StringBuffer text;
        zip.get_Comment(text);
        return text.detachBuffer();
    }

    std::string story() const {
        StringBuffer text;
        zip.GetTextLog(text);
        return text.detachBuffer();
    }

    // The order of these members matters. `path` and `target` are made from `directory`, and `zip`
    // keeps a pointer to `system`. Destruction runs backwards, so the archive goes before the
    // system and the directories it uses.
    TempDirectory directory;
    TempDirectory scratch;
    const std::string path = directory / "a.zip";
    const std::string target = directory / "out";
    ZipSystem system;
    ClsZip2 zip{&system};
};

} // namespace Zandrel::test
