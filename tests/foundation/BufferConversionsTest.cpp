/*
 * Tests how byte and string buffers exchange text with ANSI, OEM, UTF-8, UTF-16 and the automation
 * types BSTR, SAFEARRAY and VARIANT. Most checks compare raw bytes, since byte order, dropped
 * characters and embedded nulls are what matters. Holder stands in for an automation object, so
 * that values reached through one or more objects, or through none, can be tested.
 */
#include "base/DataBuffer.h"
#include "base/StringBuffer.h"
#include "charset/EncodingConvert.h"
#include "platform/Automation.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Zandrel {
namespace {

using namespace std::string_view_literals;
using test::toHex;

/// An object whose default value is whatever `value` holds, and which throws when that is nothing.
struct Holder : Dispatch {
    bool getDefaultValue(VARIANT& out) const override {
        // The row for an object holding nothing expects empty output, so the appending methods
        // have to absorb this exception.
        if (value.type() == VT_EMPTY)
            throw std::runtime_error("no value");
        out = value;
        return true;
    }

    VARIANT value;
};

VARIANT objectHolding(VARIANT value) {
    auto holder = std::make_shared<Holder>();
    holder->value = std::move(value);
    return {VARIANT::Object(holder)};
}

TEST(BufferConversions, ConvertsInPlaceDroppingWhatTheTargetLacks) {
    StringBuffer text("éЖ");
    // Follows one letter through the code pages: é is E9 in ANSI, 82 in OEM and 00 E9 in code page
    // 1201, which is big-endian UTF-16. Ж has no ANSI form and is dropped here without a
    // substitute.
    text.convertUtf8ToAnsi();
    EXPECT_EQ(text.view(), "\xE9");
    text.convertToOem(1252);
    EXPECT_EQ(text.view(), "\x82");
    text.convertFromOem(1201);
    EXPECT_EQ(text.view(), "\0\xE9"sv);
    text.convertToAnsi(1201);
    text.convertAnsiToUtf8();
    EXPECT_EQ(text.view(), "é");
}

TEST(BufferConversions, ExchangesTextWithUtf16) {
    // Construction goes on past the null and drops only Ж, giving e9 00 62, whereas
    // appendWideAsAnsi stops at the null and adds just 80 for €.
    StringBuffer text(u"é\0Жb"sv);
    text.appendWideAsAnsi(u"€\0c"sv);
    text.appendWideAsUtf8(u"Ж");
    EXPECT_EQ(toHex(text.view()), "e9006280d096");

    DataBuffer units("stale"sv);
    StringBuffer("é😀").utf8ToUtf16(units);
    // Units are stored low byte first: é is 00E9 and the emoji is the surrogate pair D83D DE00.
    EXPECT_EQ(toHex(units.view()), "e9003dd800de");
    units.utf16ToUtf8Sb(text);
    EXPECT_EQ(text.view(), "é😀");
    units.utf16ToAnsiSb(text);
    EXPECT_EQ(text.view(), "\xE9");
}

TEST(BufferConversions, DecodesHexadecimalWithoutCheckingIt) {
    DataBuffer out("."sv);
    StringBuffer("4a4B0G4").hexDecodeTo(out);
    // The leading 2e shows that decoding appends. The pair 0G gives 10, as if G were worth 16, and
    // the lone last digit also yields a byte.
    EXPECT_EQ(toHex(out.view()), "2e4a4b1010");
}

TEST(BufferConversions, ExchangesTextWithAutomationStrings) {
    EXPECT_EQ(StringBuffer("\x80").createBstr(), BSTR(u"€"));
    EXPECT_EQ(StringBuffer("😀").createBstrFromUtf8(), BSTR(u"😀"));
    // E9 alone is not valid UTF-8, so it is read as ANSI instead.
    EXPECT_EQ(StringBuffer("\xE9").createBstrFromUtf8(), BSTR(u"é"));
    EXPECT_EQ(DataBuffer().toBstr(), BSTR(u""));

    DataBuffer bytes;
    bytes.setFromBstr(BSTR(u"€"));
    // A default BSTR leaves the buffer alone: the ANSI byte for € from the line before is still
    // there.
    EncodingConvert().bstrToUtf8(BSTR(), bytes);
    EXPECT_EQ(bytes.text(), "\x80");
    EncodingConvert().bstrToUtf8(BSTR(u"€"), bytes);
    EXPECT_EQ(bytes.text(), "€");
}

TEST(BufferConversions, ARangeOfBytesBecomesAnArrayOrNull) {
    const DataBuffer bytes("abc"sv);
    VARIANT out;
    // A count beyond the end is cut to what is left, two bytes here. A start at the very end gives
    // VT_NULL and not an empty array.
    bytes.rangeToVariant(out, 1, 100);
    ASSERT_EQ(out.type(), 8209);
    EXPECT_EQ(asText(out.array()->bytes()), "bc");
    bytes.rangeToVariant(out, 3, 1);
    EXPECT_EQ(out.type(), VT_NULL);
}

TEST(BufferConversions, AppendsAVariantByItsKind) {
    // The table below refers to `text`, `inner` and `mixed` by address, so they must be declared
    // before it and outlive it.
    const BSTR text(u"é");
    const VARIANT inner{text};
    const SAFEARRAY mixed = SAFEARRAY::ofVariants({inner, VARIANT{std::uint8_t{7}}});
    const struct {
        VARIANT value;
        const char *asBytes, *asText;
        bool isText;
    } cases[] = {
        {inner, "e900", "e9", true},
        {{&text}, "e900", "e9", true},
        {{&inner}, "e900", "e9", true},
        {{true}, "ff", "", false},
        {{std::int32_t{-2}}, "feffffff", "", false},
        {{1.5}, "", "", false},
        {{SAFEARRAY(VT_I2, 2, {1, 2})}, "00000000", "00000000", false},
        {{&mixed}, "e90007", "0800000000000000000000000000000011000000000000000700000000000000", false},
        {objectHolding(objectHolding(inner)), "e900", "e9", false},
        {objectHolding({}), "", "", false},
    };
    for (const auto& row : cases) {
        DataBuffer bytes;
        // Starts as the opposite of the expected value, so a flag that is never set fails the row.
        // Text reached directly or by reference counts as text; the same text reached through an
        // object does not.
        bool isText = !row.isText;
        bytes.appendVariantFlagText(row.value, isText);
        StringBuffer string;
        string.appendVariant(row.value);
        EXPECT_EQ(toHex(bytes.view()), row.asBytes);
        EXPECT_EQ(toHex(string.view()), row.asText);
        EXPECT_EQ(isText, row.isText);
    }
}

TEST(BufferConversions, AnObjectThatIsItsOwnValueGivesNothing) {
    const auto holder = std::make_shared<Holder>();
    const VARIANT::Object object = holder;
    // The object's default value now leads back to the object itself, so following default values
    // until a plain one appears would never end; both buffers must give up and add nothing.
    holder->value = {&object};
    DataBuffer bytes;
    StringBuffer text;
    bytes.appendVariant(holder->value);
    text.appendVariant(holder->value);
    EXPECT_TRUE(bytes.empty() && text.empty());
}

} // namespace
} // namespace Zandrel
