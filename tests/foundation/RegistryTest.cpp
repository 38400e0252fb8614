#include "foundation/LoginInfo.h"
#include "foundation/ZN_Registry.h"
#include "support/EnforcedMode.h"
#include "support/LineLog.h"
#include "support/TempRegistry.h"

#include <gmock/gmock.h>

namespace Zandrel {
namespace {

using platform::Hive;
using testing::ElementsAre;
using Key = ZN_Registry::Key;

class Registry : public testing::Test {
protected:
    void set(const Key& key, const char* name, const char* text) {
        EXPECT_EQ(ZN_Registry::setStringValue(key, name, text, m_log), 0);
    }

    std::string get(const Key& key, const char* name) {
        StringBuffer text;
        return ZN_Registry::getStringValue(key, name, text, m_log) ? text.getString() : "(none)";
    }

    static std::vector<std::string> linesOf(const ExtPtrArray<StringPair>& pairs) {
        std::vector<std::string> lines;
        for (const auto& pair : pairs)
            lines.push_back(std::string(pair->getName()) + '=' + pair->getValue());
        return lines;
    }

    test::TempRegistry m_registry;
    const test::TempDirectory& m_dir = m_registry.directory();
    test::LineLog m_log;
};

TEST_F(Registry, PathsIgnoreCaseAndEmptyLevels) {
    EXPECT_FALSE(ZN_Registry::openCurrentUserKeyPath("a/b", true, m_log));
    set(ZN_Registry::createCurrentUserKeyPath("a/b", m_log), "Name", "text");
    EXPECT_EQ(get(ZN_Registry::openCurrentUserKeyPath("A//B/", true, m_log), "NAME"), "text");
    EXPECT_EQ(get(ZN_Registry::createCurrentUserKeyPath("a\\b", m_log), "name"), "text");
    EXPECT_FALSE(ZN_Registry::openCurrentUserKeyPath("a/x/b", true, m_log));
    EXPECT_FALSE(ZN_Registry::openLocalMachineKeyPath("a/b", true, m_log));
    EXPECT_FALSE(ZN_Registry::createCurrentUserKeyPath("", m_log));

    Key root = ZN_Registry::openLocalMachineKeyPath("/", false, m_log);
    ZN_Registry::closeKey(root);
    set(root, "at the root", "too");
    Key key = ZN_Registry::openSubKey(Key(Hive::CurrentUser), "a");
    ASSERT_TRUE(key);
    ZN_Registry::closeKey(key);
    EXPECT_FALSE(key);
    EXPECT_THAT(m_log.take(), testing::IsEmpty());
}

TEST_F(Registry, NamesCannotClimbOutAndAUsersKeysArePrivate) {
    const Key key = ZN_Registry::createCurrentUserKeyPath("../..", m_log);
    set(key, "../../../../\xE9", "text");
    EXPECT_EQ(get(key, "../../../../\xE9"), "text");
    EXPECT_THAT(test::namesIn(m_dir.path()), ElementsAre("user"));

    const std::string stored = m_dir / "user/current-user/...key/...key";
    EXPECT_EQ(test::permissionsOf(stored), 0700U);
    EXPECT_EQ(test::permissionsOf(stored + "/..%2f..%2f..%2f..%2f%e9.value"), 0600U);
}

TEST_F(Registry, ValuesAreReplacedEnumeratedAndMissed) {
    const Key key = ZN_Registry::createLocalMachineKeyPath("k", m_log);
    set(key, "b", "old");
    set(key, "B", "new");
    set(key, nullptr, "default");
    ASSERT_EQ(ZN_Registry::setDwordValue(key, "count", 0x4241), 0);
    ASSERT_TRUE(ZN_Registry::openOrCreateSubKey(key, "b", m_log));
    EXPECT_EQ(ZN_Registry::queryValueAlloc(key, "count", m_log), std::string("AB\0\0", 4));

    ExtPtrArray<StringPair> values;
    EXPECT_TRUE(ZN_Registry::enumValues(key, values, m_log));
    EXPECT_THAT(linesOf(values), ElementsAre("=default", "B=new", "count=AB"));

    EXPECT_EQ(get(key, "missing"), "(none)");
    EXPECT_THAT(m_log.take(), ElementsAre("RegistryQueryError=No such file or directory", "ValueName=missing"));

    for (const char* damaged : {"", "type\xFF\xFF\xFF\xFFname"}) {
        m_dir.write("machine/local-machine/k.key/b.value", damaged);
        EXPECT_EQ(get(key, "b"), "(none)");
        EXPECT_FALSE(ZN_Registry::enumValues(key, values, m_log));
    }
}

TEST_F(Registry, WritingNeedsTheRightAndAKeyOpenedForIt) {
    ASSERT_TRUE(ZN_Registry::setLocalMachineString("Software/Maker/Tool", "v", "1", m_log));
    const Key readOnly = ZN_Registry::openLocalMachineKeyPath("Software/Maker/Tool", true, m_log);
    EXPECT_EQ(ZN_Registry::setStringValue(readOnly, "v", "2", m_log), -1);
    EXPECT_FALSE(readOnly.deleteValue("v"));

    const test::EnforcedMode locked(m_dir / "machine/local-machine/software.key/maker.key/tool.key", 0555);
    StringBuffer text;
    EXPECT_FALSE(ZN_Registry::getProductString("Maker", "Tool", "v", text, m_log));
    EXPECT_THAT(m_log.take(),
                ElementsAre("error: Failed to open or create Zandrel product registry key", "product=Tool"));
    EXPECT_TRUE(ZN_Registry::getProductStringQueryOnly("Maker", "Tool", "v", text, m_log));
    EXPECT_TRUE(ZN_Registry::getLocalMachineString("Software/Maker/Tool", "v", text, m_log));
    EXPECT_EQ(text.view(), "11");
}

TEST_F(Registry, KeepsTheValuesOfAProduct) {
    ExtPtrArray<StringPair> values;
    EXPECT_FALSE(ZN_Registry::enumProductValues("Maker", "Tool", values, m_log));
    EXPECT_TRUE(ZN_Registry::setProductString("Maker", "Tool", "a", "1", m_log));
    EXPECT_TRUE(ZN_Registry::setProductString("Maker", "Tool", "b", "2", m_log));
    EXPECT_TRUE(ZN_Registry::deleteProductValue("Maker", "Tool", "a", m_log));
    EXPECT_FALSE(ZN_Registry::deleteProductValue("Maker", "Tool", "a", m_log));
    EXPECT_TRUE(ZN_Registry::enumProductValues("Maker", "Tool", values, m_log));
    EXPECT_THAT(linesOf(values), ElementsAre("b=2"));

    m_log.take();
    EXPECT_FALSE(ZN_Registry::openCompanyKey("Other", m_log));
    EXPECT_THAT(m_log.take(), ElementsAre("error: Failed to open company key", "companyName=Other"));
}

TEST_F(Registry, LooksUpTheServerOfAClass) {
    const std::string clsid = "{0000002A-00B0-00C0-0102-0304050607F8}";
    const Key classes(Hive::ClassesRoot);
    set(classes.createSubKey("CLSID/" + clsid + "/InprocServer32"), "", "server.so");
    set(classes.createSubKey("Maker.Tool/CLSID"), "", clsid.c_str());
    EXPECT_EQ(ZN_Registry::getInprocServerOfClsid({0x2A, 0xB0, 0xC0, {1, 2, 3, 4, 5, 6, 7, 0xF8}}, m_log), "server.so");
    EXPECT_EQ(ZN_Registry::getInprocServerOfProgId("Maker.Tool", m_log), "server.so");
    EXPECT_FALSE(ZN_Registry::getInprocServerOfProgId("Maker.Other", m_log));
}

TEST(LoginInfo, PacksAndUnpacksItsThreeItems) {
    const auto itemsOf = [](const LoginInfo& login) {
        return std::vector<std::string>{login.getItem1(), login.getItem2(), login.getItem3()};
    };
    LoginInfo login("a", "b", "c");
    EXPECT_STREQ(login.getPacked(), "YQ==,Yg==,Yw==");
    login.setAll(login.getItem3(), nullptr, login.getItem1());
    EXPECT_STREQ(login.getPacked(), "Yw==,,YQ==");
    login.setFromPacked("YQ==");
    EXPECT_THAT(itemsOf(login), ElementsAre("a", "", ""));
    EXPECT_THAT(itemsOf(LoginInfo("YQ==,Yg==,Yw==,ZA==")), ElementsAre("a", "b", "c"));
}

} // namespace
} // namespace Zandrel
