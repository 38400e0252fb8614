#include "platform/Automation.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

TEST(Automation, TellsANullStringFromAnEmptyOne) {
    EXPECT_TRUE(BSTR().isNull() && BSTR().empty());
    EXPECT_FALSE(BSTR::fromBytes({}).isNull());
    EXPECT_EQ(BSTR::fromBytes(asBytes("\xAC\x20x")), BSTR(u"\u20AC"));
}

TEST(Automation, AnArrayHoldsTheProductOfItsDimensions) {
    EXPECT_EQ(SAFEARRAY(VT_I2, 2, {3, 4}).bytes().size(), 24U);
    EXPECT_TRUE(SAFEARRAY(VT_I2, 2, {}).bytes().empty());

    const SAFEARRAY records = SAFEARRAY::ofVariants({VARIANT{std::int16_t{-2}}, VARIANT{true}});
    EXPECT_EQ(records.variants().size(), 2U);
    EXPECT_EQ(test::toHex(records.bytes()), "0200000000000000feff000000000000"
                                            "0b00000000000000ff00000000000000");
}

TEST(Automation, AVariantFollowsItsReferences) {
    const BSTR text(u"text");
    const VARIANT toText{&text};
    const VARIANT toVariant{&toText};
    EXPECT_EQ(toText.type(), VT_BYREF | VT_BSTR);
    EXPECT_EQ(toVariant.text(), nullptr);
    EXPECT_EQ(toVariant.referenced().text(), &text);
    EXPECT_EQ(VARIANT{SAFEARRAY::ofBytes(asBytes("x"))}.type(), 8209);
    EXPECT_EQ(VARIANT{static_cast<const VARIANT::Object*>(nullptr)}.object(), nullptr);
}

} // namespace
} // namespace Zandrel
