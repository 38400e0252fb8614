/*
 * Compares the guide with the example sources: each `.cpp` file must stand in it whole and
 * unchanged as a `cpp` block, so editing an example means editing the guide too.
 */
#include "support/Files.h"

#include <gtest/gtest.h>

namespace Zandrel::test {
namespace {

TEST(Guide, ListsEveryExampleAsItStands) {
    const std::string guide = readFile(fixturePath("../docs/guide.md"));
    const std::string examples = fixturePath("../examples/");
    int listed = 0;
    for (const std::string& name : namesIn(examples)) {
        if (!name.ends_with(".cpp"))
            continue;
        ++listed;
        EXPECT_NE(guide.find("```cpp\n" + readFile(examples + name) + "```\n"), std::string::npos)
            << "docs/guide.md lacks the present text of examples/" << name;
    }
    // Without this, a folder with no examples would pass.
    EXPECT_GT(listed, 0);
}

} // namespace
} // namespace Zandrel::test
