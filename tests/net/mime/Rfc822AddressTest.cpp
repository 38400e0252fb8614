/*
 * Parses address lists, builds single addresses from parts and writes them as header text, decoded
 * text or XML. Most list cases go through `parsed`, which flattens the result into one string, so
 * that order, names and dropped items show in a single comparison.
 */
#include "net/mime/Rfc822Address.h"

#include "net/mime/Rfc822ParseHelp.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

/// The addresses as "name/address|".
std::string parsed(const char* text) {
    ExtPtrArray<Rfc822Address> addresses;
    // With `false`, repeated addresses stay in the list.
    Rfc822Address::parseAddressList(text, addresses, false);
    std::string list;
    for (const auto& address : addresses)
        list.append(address->getName()).append("/").append(address->getAddress()).append("|");
    return list;
}

TEST(Rfc822Address, ReadsListsLeniently) {
    // A comma in quotes doesn't split, a comment gives no name, a word without `@` or brackets is
    // dropped, and a name equal to its address is left out. Non-ASCII names become encoded words,
    // and the label `8bit` is replaced by `utf-8`.
    const std::pair<const char*, const char*> cases[] = {
        {"\"Doe, Jo\" <j@x>, Ann Lee  <a@x>", "Doe, Jo/j@x|Ann Lee/a@x|"},
        {"j@x (Jo), word, <a@x>", "/j@x|/a@x|"},
        {"Team: j@x, a@x;", "Team:/j@x|/a@x;|"},
        {"'j@x' <j@x>", "/j@x|"},
        {"Jo\r\n\tDoe\r\n\t<j@x>", "Jo Doe/j@x|"},
        {"\"Jo \\\"J\\\" Doe\" <j@x>", "Jo J Doe/j@x|"},
        {"\"CN=Jo/O=x@y\" < jo >", "CN=Jo/O=x@y/jo|"},
        {"Jörg <j@x>", "=?utf-8?Q?J=C3=B6rg?=/j@x|"},
        {"=?8bit?Q?J=C3=B6rg?= <j@x>", "=?utf-8?Q?J=C3=B6rg?=/j@x|"},
        {"Undisclosed-Recipients:;@x", ""},
        {nullptr, ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parsed(text), expected) << viewOf(text);
}

TEST(Rfc822Address, KeepsAnAddressWithNothingUsefulBeforeIt) {
    EXPECT_EQ(parsed("@x, \"\" <a@b>, ' <c@d>, @, ,x"), "/@x|/a@b|/c@d|/@|");
}

TEST(Rfc822Address, CountsTheDuplicatesThatItDrops) {
    ExtPtrArray<Rfc822Address> addresses;
    addresses.emplace(nullptr, "old@x");
    // All three parsed addresses count, but only `j@x` is added: `J@X` repeats it and `OLD@x`
    // repeats the entry already there, as case is ignored.
    EXPECT_EQ(Rfc822Address::parseAddressList("j@x, J@X, OLD@x", addresses, true), 3);
    EXPECT_EQ(addresses.getSize(), 2);
}

TEST(Rfc822Address, IsBuiltFromParts) {
    Rfc822Address address(" Jo ", "x <j @x> y");
    // The parts are kept as given. Blanks and the outer text are gone once the address has been
    // cloned and written below.
    EXPECT_STREQ(address.getText(), "\" Jo \" <x <j @x> y>");
    address.replaceAll("@x", "@y");
    EXPECT_EQ(address.clone()->toNewStringBuffer()->view(), "\"Jo\" <j@y>");
    EXPECT_EQ(Rfc822Address("j@x", "j@x").toNewStringBuffer()->view(), "j@x");
}

TEST(Rfc822Address, WritesItsNameDecodedConvertedOrAsXml) {
    Rfc822Address address(StringBuffer("Jörg <j@x>"));
    // An unknown charset must leave the name intact, or the next conversion would have nothing to
    // work on.
    address.convertNameCharset("nonsense");
    address.convertNameCharset("iso-8859-1");
    EXPECT_STREQ(address.getName(), "=?iso-8859-1?Q?J=F6rg?=");
    StringBuffer out;
    address.toStringDecoded(out);
    EXPECT_EQ(out.view(), "\"Jörg\" <j@x>");

    out.clear();
    // `toXml` appends, so the two addresses end up one after the other in `out`.
    Rfc822Address("é&", "a&b@x").toXml(out);
    Rfc822Address().toXml(out);
    EXPECT_EQ(out.view(), "<address>\n\t<addr>a&amp;b@x</addr>\n\t<name>=?8bit?Q?=C3=A9&amp;?=</name>\n</address>"
                          "<address>\n\t<addr/>\n\t<name/>\n</address>");
}

TEST(Rfc822ParseHelp, StripsNestedComments) {
    StringBuffer text("a(b(c)\\)d)e)\\(f");
    // Source and target may be the same buffer. An escaped parenthesis neither opens nor closes a
    // comment and is kept even within one, and the unmatched `)` after `e` stays too.
    Rfc822ParseHelp::stripComments(text, text);
    EXPECT_EQ(text.view(), "a\\)e)\\(f");
}

} // namespace
} // namespace Zandrel
