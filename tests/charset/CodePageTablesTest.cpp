#include "charset/CodePageTables.h"

#include "charset/StoredTables.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

namespace Zandrel {
namespace {

char16_t decode(int codePage, unsigned code) {
    const UnicodeLookup& table = *CodePageTables::loadToUnicodeTable(codePage);
    if (code <= 0xFF)
        return table.units[code];
    return table.unitOfPair(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code));
}

unsigned encode(int codePage, char16_t unit) {
    return CodePageTables::loadFromUnicodeTable(codePage)->codes[unit];
}

struct Mapping {
    int codePage;
    unsigned code;
    char16_t unit;
};

TEST(CodePageTables, MapsBothWays) {
    const Mapping cases[] = {
        {28591, 0x80, u'€'},    {28599, 0x80, u'€'},    {28597, 0xA4, u'€'},    {28605, 0x80, 0x80},
        {37, 0xC1, u'A'},       {932, 0x5C, u'\\'},     {932, 0xA0, 0xF8F0},    {864, 0x25, u'%'},
        {10001, 0x41, u'A'},    {10001, 0xA0, 0xA0},    {10001, 0xFD, u'©'},    {10001, 0xFE, u'™'},
        {10001, 0x8540, u'①'},  {10001, 0x8740, u'㈰'}, {10001, 0x8795, u'㊦'}, {10001, 0x879C, u'㊞'},
        {10001, 0x82A0, u'あ'}, {10005, 0xE0, 0x05D0},  {10021, 0xA1, 0x0E01},  {20105, 0x24, u'¤'},
        {20106, 0x7E, u'ß'},    {20107, 0x5D, u'Å'},    {20108, 0x5C, u'Ø'},    {20261, 0xE8, u'Ł'},
        {20269, 0xD5, u'♪'},    {20423, 0x41, u'Α'},    {20880, 0x77, u'а'},    {20905, 0x5A, u'Ğ'},
        {20924, 0x9F, u'€'},    {51932, 0x8EB1, u'ｱ'},
    };
    for (const auto& [codePage, code, unit] : cases) {
        EXPECT_EQ(decode(codePage, code), unit) << codePage << " " << code;
        EXPECT_EQ(encode(codePage, unit), code) << codePage << " " << code;
    }
}

TEST(CodePageTables, WritesSomeCharactersAsTheirLookalikes) {
    const Mapping cases[] = {
        {932, 0x20, 0xA0},   {932, 0x5C, 0xA5},   {20127, 0x20, 0xA0},
        {20105, 0x20, 0xA0}, {20108, 0x20, 0xA0}, {20290, 0x40, 0xA0},
    };
    for (const auto& [codePage, code, unit] : cases) {
        EXPECT_EQ(encode(codePage, unit), code) << codePage;
        EXPECT_EQ(decode(codePage, code), unit == 0xA5 ? u'\\' : u' ') << codePage;
    }
}

TEST(CodePageTables, ReadsEveryCodeOfACharacterAndWritesThePreferredOne) {
    for (const unsigned code : {0x81E6, 0x879A, 0xFA5B})
        EXPECT_EQ(decode(932, code), u'∵');
    EXPECT_EQ(encode(932, u'∵'), 0x81E6);
    EXPECT_EQ(decode(932, 0xED40), u'纊');
    EXPECT_EQ(encode(932, u'纊'), 0xFA5C);
}

TEST(CodePageTables, LeavesGapsUnmapped) {
    EXPECT_EQ(encode(28591, 0x80), 0);
    EXPECT_EQ(decode(28597, 0x80), 0);
    EXPECT_EQ(decode(20269, 0xC1), 0) << "an accent that needs a letter after it";
    for (const char16_t removed : {u'¥', u'∑', u'\uF8F0', u'\uF8F3'})
        EXPECT_EQ(encode(10001, removed), 0);
}

TEST(CodePageTables, EveryPageCanWriteWhatItReads) {
    for (const StoredTable& stored : kStoredTables) {
        const UnicodeLookup& toUnicode = *CodePageTables::loadToUnicodeTable(stored.codePage);
        const CodeLookup& fromUnicode = *CodePageTables::loadFromUnicodeTable(stored.codePage);
        int lost = 0;
        const auto check = [&](char16_t unit) {
            const unsigned code = fromUnicode.codes[unit];
            lost += (code > 0xFF ? toUnicode.pairUnits[code] : toUnicode.units[code]) != unit;
        };
        std::ranges::for_each(toUnicode.units, check);
        std::ranges::for_each(toUnicode.pairUnits, check);
        EXPECT_EQ(lost, 0) << stored.codePage;
        EXPECT_NE(fromUnicode.codes[u'A'], 0) << stored.codePage;
    }
}

TEST(CodePageTables, KeepsOneTableForEachPage) {
    EXPECT_EQ(CodePageTables::loadToUnicodeTable(52936), CodePageTables::loadToUnicodeTable(936));
    EXPECT_EQ(CodePageTables::loadFromUnicodeTable(52936), CodePageTables::loadFromUnicodeTable(936));
    for (const int codePage : {-1, 0, 1200, 28602, 65001}) {
        EXPECT_EQ(CodePageTables::loadToUnicodeTable(codePage), nullptr);
        EXPECT_EQ(CodePageTables::loadFromUnicodeTable(codePage), nullptr);
    }
}

TEST(CodePageTables, GivesThreadsThatArriveTogetherOneFinishedTable) {
    constexpr std::size_t kThreads = 6;
    CodePageTables::releaseTables();
    for (const Mapping& mapping : {Mapping{1252, 0x80, u'€'}, {932, 0x82A0, u'あ'}, {10001, 0xFD, u'©'}}) {
        std::vector<std::pair<const UnicodeLookup*, const CodeLookup*>> seen(kThreads);
        std::latch start(kThreads);
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = {CodePageTables::loadToUnicodeTable(mapping.codePage),
                           CodePageTables::loadFromUnicodeTable(mapping.codePage)};
                EXPECT_EQ(decode(mapping.codePage, mapping.code), mapping.unit);
                EXPECT_EQ(encode(mapping.codePage, mapping.unit), mapping.code);
            });
        }
        threads.clear();
        EXPECT_THAT(seen, testing::Each(seen.front()));
    }
}

} // namespace
} // namespace Zandrel
