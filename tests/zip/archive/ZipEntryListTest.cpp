#include "zip/archive/ZipEntryList.h"

#include "foundation/XString.h"
#include "zip/entry/EntryHolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zandrel {
namespace {

/// What the list answers for every entry of the holder, by index, by id and by name.
std::vector<std::string> answersOf(const ZipEntryList& list, const test::EntryHolder& holder) {
    std::vector<std::string> answers;
    for (std::size_t index = 0; index <= list.size(); ++index)
        answers.push_back(list.at(index) ? list.at(index)->name() : "none");
    for (const auto& entry : holder.entries) {
        const ClsZipEntry2* byId = list.withId(entry->GetObjectId());
        const ClsZipEntry2* byName = list.withName(entry->name());
        answers.push_back(entry->name() + ": " + std::to_string(list.indexOf(entry->GetObjectId())) + ' ' +
                          (byId ? byId->name() : "none") + ' ' + std::to_string(byName == entry.get()));
    }
    return answers;
}

// A list whose ranks run out in the middle of its life numbers its entries again. It must answer as a list that never
// ran out, through appends of new and listed entries, a search by name made before, removals and renames.
TEST(ZipEntryList, AnswersAlikeWhenItsRanksRunOut) {
    test::EntryHolder holder;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        holder.addData(name, name);
    ZipEntryList fresh;
    ZipEntryList runningOut(~std::uint32_t{0} - 3);
    const auto both = [&](const auto& step) {
        step(fresh);
        step(runningOut);
        ASSERT_EQ(answersOf(runningOut, holder), answersOf(fresh, holder));
    };

    both([&](ZipEntryList& list) {
        for (std::size_t index = 0; index < 3; ++index)
            list.append(*holder.entries[index]);
    });
    both([&](ZipEntryList& list) { list.remove(*holder.entries[1]); });
    both([&](ZipEntryList& list) {
        list.append(*holder.entries[0]);
        for (std::size_t index = 3; index < holder.entries.size(); ++index)
            list.append(*holder.entries[index]);
    });
    both([&](ZipEntryList& list) { list.remove(*holder.entries[4]); });
    holder.entries[5]->SetFileName(XString::fromUtf8("renamed"));
    both([&](ZipEntryList& list) { list.noteRenaming(*holder.entries[5], "f"); });
    both([&](ZipEntryList& list) { list.append(*holder.entries[1]); });
    EXPECT_EQ(runningOut.size(), 7U);
}

} // namespace
} // namespace Zandrel
