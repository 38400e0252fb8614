/*
 * Drives a logger through nested contexts and log calls, then compares what it renders as XML,
 * HTML and plain text. The helpers render through a member function pointer into a buffer with old
 * content, so each comparison also proves that rendering replaces what was there. One test hands
 * the XML to xmllint, which must be installed.
 */
#include "base/Logger.h"

#include "base/StringBuffer.h"
#include "support/FakeClock.h"
#include "support/Process.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

/// Renders over earlier content, which must go.
std::string rendered(const LogBase& log, void (LogBase::*render)(StringBuffer&) const) {
    StringBuffer out("stale");
    (log.*render)(out);
    return out.detachBuffer();
}

std::string textOf(const LogBase& log) {
    return rendered(log, &LogBase::getText);
}

std::string xmlOfError(const char* text) {
    Logger log;
    log.logError(text);
    return rendered(log, &LogBase::getXml);
}

TEST(Logger, RendersItsStoryAsXmlHtmlAndText) {
    Logger log;
    {
        // Both contexts close by scope: inner ends first, then operation, which puts the raw entry
        // below directly under the root.
        const auto operation = LogContext::forOperation(log, "Load");
        log.logError("a < \"b\" & 'c'");
        const LogContext inner(log, "Parse");
        log.logInfo("one\ntwo");
        log.logDataLong("size", -12);
        log.logData("empty", "");
    }
    log.logRaw("<raw/>");

    EXPECT_EQ(rendered(log, &LogBase::getXml),
              "<ZandrelLog>\r\n<Load>\r\n<error><![CDATA[a < \"b\" & 'c']]></error>\r\n"
              "<Parse>\r\n<info><![CDATA[one\ntwo]]></info>\r\n<size>-12</size>\r\n<empty></empty>\r\n</Parse>\r\n"
              "</Load>\r\n<raw/>\r\n</ZandrelLog>\r\n");
    EXPECT_EQ(rendered(log, &LogBase::getHtml),
              "ZandrelLog:<blockquote>\r\nLoad:<blockquote>\r\na &lt; &quot;b&quot; &amp; 'c'<br>\r\n"
              "Parse:<blockquote>\r\none\ntwo<br>\r\nsize: -12<br>\r\nempty: <br>\r\n</blockquote>\r\n"
              "</blockquote>\r\n&lt;raw/&gt;<br>\r\n</blockquote>\r\n");
    EXPECT_EQ(textOf(log), "ZandrelLog:\r\n  Load:\r\n    a < \"b\" & 'c'\r\n"
                           "    Parse:\r\n      one\ntwo\r\n      size: -12\r\n      empty: \r\n  <raw/>\r\n");
}

TEST(Logger, KeepsEmptyContextsOnlyDirectlyUnderTheRoot) {
    // A capital enters a context, ')' leaves, '.' logs a line and '!' clears.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {").", "  .\r\n"},
        {"A", "  A:\r\n"},
        {"A))", "  A:\r\n"},
        {"A).", "  A:\r\n  .\r\n"},
        {"A)B).", "  A:\r\n  B:\r\n  .\r\n"},
        {"ABC)))", "  A:\r\n"},
        {"AB)C.)D).", "  A:\r\n    C:\r\n      .\r\n    .\r\n"},
        {"A!.).", "  .\r\n  .\r\n"},
        {"AB.!C)))", "  C:\r\n"},
    };
    // In "ABC)))" the empty C and B vanish when left, but A stays because it sits under the root.
    // In "A!.)." clearing also leaves A, so both lines land at the first level and the surplus ')'
    // does nothing.
    for (const auto& [steps, expected] : cases) {
        Logger log;
        for (const char step : steps) {
            if (step == ')')
                log.leaveContext();
            else if (step == '.')
                log.logInfo(".");
            else if (step == '!')
                log.clearLog();
            else
                log.enterContext(std::string(1, step).c_str(), true);
        }
        EXPECT_EQ(textOf(log), "ZandrelLog:\r\n" + expected) << steps;
    }
}

TEST(Logger, KeepsContextNamesOfAnyLength) {
    // Lengths 0 to 299 are tried, so an empty name must render too, as a bare colon.
    for (std::string name; name.size() < 300; name += 'n') {
        Logger log;
        log.enterContext(name.c_str(), true);
        ASSERT_EQ(textOf(log), "ZandrelLog:\r\n  " + name + ":\r\n");
    }
}

TEST(Logger, NormalisesTagsAndIgnoresWhatIsMissing) {
    Logger log;
    // Outer white space is trimmed from the tag and the inner blank becomes an underscore, which
    // keeps it usable as an XML element name.
    EXPECT_TRUE(log.logData(" \tbytes written\r\n", "10"));
    EXPECT_FALSE(log.logData("  ", "x"));
    EXPECT_FALSE(log.logData("tag", nullptr));
    EXPECT_FALSE(log.logDataLong(nullptr, 1));
    // Null text counts as success but adds no entry, unlike a null tag or null data, which return
    // false.
    EXPECT_TRUE(log.logError(nullptr));
    EXPECT_EQ(textOf(log), "ZandrelLog:\r\n  bytes_written: 10\r\n");
}

TEST(Logger, RecordsTicksAndTheUtcTime) {
    // The clock starts at 9:05:03, and the -60 must not shift the hour that is printed.
    test::FakeClock clock(9 * 3600 + 5 * 60 + 3, -60);
    Logger log;
    clock.sleep(42);
    log.logTickCount("early");
    EXPECT_TRUE(log.logTimestamp(7));
    // 42 + (0xFFFFFFFF - 43) gives 0xFFFFFFFE, so a tick count above the signed 32-bit range must
    // still print as plain hexadecimal.
    clock.sleep(0xFFFFFFFF - 43);
    log.logTickCount("late");
    EXPECT_EQ(textOf(log), "ZandrelLog:\r\n  early: 2a\r\n  Timestamp-7: 9:05:03.042\r\n  late: fffffffe\r\n");
}

TEST(Logger, LeavesPlainTextAndASingleCdataSectionUnwrapped) {
    // Quotes and a lone CR do not call for a CDATA section, whereas the line feed in the first
    // test does.
    for (const std::string text : {"say \"a\"\rb", "<![CDATA[a < b]]>", "<![CDATA[]]>"})
        EXPECT_EQ(xmlOfError(text.c_str()), "<ZandrelLog>\r\n<error>" + text + "</error>\r\n</ZandrelLog>\r\n");
}

TEST(Logger, NoTextBreaksOutOfTheXml) {
    for (const std::string text : {"a]]><evil/>", "]]>]]]>", "a\t]]", "<![CDATA[a]]><evil/><![CDATA[b]]>",
                                   "<evil><![CDATA[a]]>", "<![CDATA[a]]>&", "<![CDATA[open"}) {
        // The parser's string value must equal the logged text; the added newline is xmllint's
        // own. Keep CR out of these texts, since XML parsers read it back as LF.
        const test::Command readError = {"xmllint", "--xpath", "string(/ZandrelLog/error)", "-"};
        EXPECT_EQ(test::outputOf(readError, xmlOfError(text.c_str())), text + "\n");
    }
}

} // namespace
} // namespace Zandrel
