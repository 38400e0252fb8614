/*
 * Writes an RSS feed by appending to one string, with each choice drawn from one default-seeded
 * generator, so the same number of items gives the same bytes. write adds the channel's frame and
 * calls addItem for each item, which builds its text from smaller pieces down to single words.
 * Nothing is escaped on the way, so constants must already have the form that the XML needs. As
 * the draws share one sequence, a draw that is added, dropped or moved changes the text after it.
 */
#include "support/SampleFeed.h"

#include <random>
#include <string_view>
#include <vector>

namespace Zandrel::test {
namespace {

/// Roughly in order of frequency.
constexpr std::string_view kVocabulary =
    "the of and to a in that is was for it with as on be at by this had not are but from or have an they which one "
    "you were all we when there can been has more if will would about up out so what some into them only other new "
    "time could these two may first then any like now over such our even most made after also did many before must "
    "through years where much your way well down should because each just those people how too little good very "
    "still work long between both under never same another while last might great since against right three small "
    "house during again place around however home thought went part once general school every number course water "
    "though public enough almost government night better nothing point city business several morning river garden "
    "harbour council library railway weather kitchen museum market bridge election festival recipe mountain island "
    "village theatre winter summer autumn journey letter evening window picture history science question problem "
    "release version server network browser keyboard database compiler protocol update feature performance design "
    "reported announced decided travelled discovered explained published measured repaired imagined remembered "
    "quiet bright ancient curious careful ordinary enormous gentle northern familiar unexpected practical splendid "
    "quickly rarely finally perhaps together already probably certainly yesterday tomorrow elsewhere meanwhile "
    "orchard lantern compass meadow biscuit telescope saddle granite violin parcel chimney estuary workshop ferry "
    "café naïve Zürich façade São smörgåsbord jalapeño 東京 Москва 2006 42 1,500 3.5";

constexpr std::string_view kCategories[] = {"News", "Travel", "Food &amp; drink", "Software", "Books", "Gardening"};
constexpr std::string_view kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view kSite = "https://journal.example.org/";

class FeedWriter {
public:
    // Splits the vocabulary at its spaces. The views point into the constant, so no word is
    // copied.
    FeedWriter() {
        for (std::string_view rest = kVocabulary; !rest.empty();) {
            m_words.push_back(rest.substr(0, rest.find(' ')));
            // No space follows the last word: for "3.5" the size plus one is 4, but only 3 bytes
            // remain, and removing more than that is undefined.
            rest.remove_prefix(std::min(m_words.back().size() + 1, rest.size()));
        }
    }

    std::string write(std::size_t items) {
        add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\">\n  <channel>\n");
        add("    <title>The Harbour Journal</title>\n    <link>", kSite, "</link>\n");
        add("    <description>Notes from a small town</description>\n    <language>en-gb</language>\n");
        for (std::size_t number = 0; number < items; ++number)
            addItem(number);
        add("  </channel>\n</rss>\n");
        // The text is moved out, so a writer serves for one feed.
        return std::move(m_text);
    }

private:
    template <typename... Parts>
    void add(const Parts&... parts) {
        (m_text.append(parts), ...);
    }

    /// The standard fixes the generator's sequence, but not that of its distributions.
    std::size_t below(std::size_t limit) { return m_random() % limit; }

    /// The product of two draws favours the common words.
    std::string_view word() {
        const std::size_t first = below(m_words.size());
        // Dividing by the highest index keeps the result inside the list: with 101 words, draws of
        // 50 and 50 give index 25, and 100 and 100 give 100, the last.
        return m_words[first * below(m_words.size()) / (m_words.size() - 1)];
    }

    // The added 100 keeps a leading zero: a draw of 7 makes "107" and then "07". The limit may be
    // 100 at most.
    std::string twoDigits(std::size_t limit) { return std::to_string(100 + below(limit)).substr(1); }

    void addWords(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            add(i > 0 ? " " : "", word());
    }

    void addCapitalisedWords(std::size_t count) {
        const std::size_t start = m_text.size();
        addWords(count);
        // The range check leaves digits and the bytes of a UTF-8 character alone; shifting one of
        // those would corrupt the text.
        if (m_text[start] >= 'a' && m_text[start] <= 'z')
            m_text[start] = static_cast<char>(m_text[start] - 'a' + 'A');
    }

    void addItem(std::size_t number) {
        add("    <item>\n      <title>");
        addCapitalisedWords(4 + below(7));
        add("</title>\n      <link>", kSite, "posts/", std::to_string(number), "</link>\n");
        // This generator passes through all its values before one comes back, so guids do not
        // repeat in a feed of any practical length.
        add("      <guid isPermaLink=\"false\">post-", std::to_string(m_random()), "</guid>\n");
        addDate();
        for (std::size_t left = 1 + below(2); left > 0; --left)
            add("      <category>", kCategories[below(std::size(kCategories))], "</category>\n");
        add("      <description>");
        addHtml(290 + below(600));
        add("</description>\n    </item>\n");
    }

    void addDate() {
        const std::size_t day = below(31); // January 2006 began on a Sunday
        // A draw of 9 gives "110" and so "10", and 9 % 7 is 2, which is Tue; 10 January 2006 was a
        // Tuesday.
        add("      <pubDate>", kWeekdays[day % 7], ", ", std::to_string(101 + day).substr(1), " Jan 2006 ");
        add(twoDigits(24), ":");
        // The minutes have a call of their own: the order in which one call's arguments are
        // evaluated is unspecified, so hours and minutes could trade draws between compilers.
        add(twoDigits(60), ":00 GMT</pubDate>\n");
    }

    void addHtml(std::size_t size) {
        // The size is a lower bound in bytes, markup included. It is checked after each whole
        // sentence, so the last one may run past it, and there is always at least one.
        const std::size_t end = m_text.size() + size;
        add("&lt;p&gt;");
        for (addSentence(); m_text.size() < end; addSentence())
            add(below(3) == 0 ? "&lt;/p&gt;\n&lt;p&gt;" : " ");
        add("&lt;/p&gt;");
    }

    void addSentence() {
        addCapitalisedWords(3 + below(8));
        // Draws 4 to 7, half of them, add just a space; each of the four other cases gets an
        // eighth.
        switch (below(8)) {
        case 0:
            // The ampersand in the query is escaped twice, once for the HTML and once for the XML
            // around it, so a reader gets it back after undoing both.
            add(" &lt;a href=&quot;", kSite, "tags/", std::to_string(below(500)), "?page=2&amp;amp;full=1&quot;&gt;");
            addWords(2);
            add("&lt;/a&gt; ");
            break;
        case 1: add(" &lt;em&gt;", word(), "&lt;/em&gt; "); break;
        case 2: add("&amp;#8217;s&amp;nbsp;"); break;
        case 3: add(", "); break;
        default: add(" "); break;
        }
        addWords(3 + below(8));
        add(".");
    }

    std::minstd_rand m_random;
    std::vector<std::string_view> m_words;
    std::string m_text;
};

} // namespace

std::string sampleFeed(std::size_t items) {
    return FeedWriter().write(items);
}

} // namespace Zandrel::test
