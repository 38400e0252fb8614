/*
 * Times ClsXml against pugixml in loading a generated feed, in writing it back, and in writing one
 * very long description. Loading makes and destroys a document in each iteration, while writing
 * prepares one document beforehand and times its output alone. The input texts are built on first
 * use and then shared by both sides. Throughput is counted in bytes of input text, so a side gains
 * nothing by writing a longer result.
 */
#include "base/StringBuffer.h"
#include "support/Comparison.h"
#include "support/SampleFeed.h"
#include "xml/ClsXml.h"

#include <pugixml.hpp>

namespace Zandrel::bench {
namespace {

constexpr int kItems = 10'000;

const std::string& feed() {
    static const std::string text = test::sampleFeed(kItems);
    return text;
}

void countFeedBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * std::ssize(feed()));
}

// A ClsXml stands for the root element itself, so its first child is the channel and the last
// child of that is the last item. A pugi::xml_document sits above the root, which is why the other
// overload takes one more step down.
void load(ClsXml& document) {
    require(document.LoadXml(feed().c_str()), "the feed does not load");
    require(document.FirstChild()->LastChild()->HasChildWithTag("description"), "the last item is incomplete");
}

void load(pugi::xml_document& document) {
    require(document.load_string(feed().c_str()), "the feed does not load");
    require(document.first_child().first_child().last_child().child("description"), "the last item is incomplete");
}

template <typename Document>
void loadAndFree(benchmark::State& state) {
    // Builds the feed before the loop; otherwise the first load would be timed together with it.
    feed();
    for (auto _ : state) {
        // Declared inside the loop so that its destruction is timed too.
        Document document;
        load(document);
    }
    countFeedBytes(state);
}

// The output may be somewhat shorter than the feed, since white space between tags need not
// survive. For a feed of 1,000,000 bytes, 900,001 are enough, and the closing tag shows that the
// end was reached.
void requireWholeFeed(std::string_view written) {
    require(written.size() > feed().size() * 9 / 10 && written.rfind("</rss>") != std::string_view::npos,
            "the written feed is incomplete");
}

void writeOurs(benchmark::State& state) {
    ClsXml document;
    load(document);
    StringBuffer out;
    for (auto _ : state)
        document.GetXml(out);
    requireWholeFeed(out.view());
    countFeedBytes(state);
}

struct StringWriter final : pugi::xml_writer {
    // pugixml hands over its output in pieces, so each one is appended.
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }

    std::string text;
};

void writePugixml(benchmark::State& state) {
    pugi::xml_document document;
    load(document);
    StringWriter out;
    for (auto _ : state) {
        // Without this, the output of every iteration would pile up behind the last, as the writer
        // only appends.
        out.text.clear();
        document.save(out, ""); // line breaks without indentation, like ours
    }
    requireWholeFeed(out.text);
    countFeedBytes(state);
}

constexpr std::size_t kLongTextSize = 32 << 20;

/// Prose without a character to escape, as in a long description: the text is copied as it stands.
const std::string& longText() {
    static const std::string text = [] {
        constexpr std::string_view kWords[] = {"the ", "river ", "ran ", "past ", "old ", "mills ", "and ", "fields "};
        std::string prose;
        prose.reserve(kLongTextSize);
        // Steps of 7 through 8 words visit each word once per round, in the order 0, 7, 6, 5 and
        // so on: "the fields and mills old past ran river". The loop stops after a whole word, so
        // the text can exceed the limit by up to six bytes.
        for (std::size_t word = 0; prose.size() < kLongTextSize; ++word)
            prose += kWords[word * 7 % std::size(kWords)];
        return prose;
    }();
    return text;
}

void countLongTextBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * std::ssize(longText()));
}

/// Written as escaped text, or as one CDATA section: the same prose either way.
enum class LongTextForm { Escaped, Cdata };

template <LongTextForm form>
void requireWholeText(std::string_view written) {
    // The tags around the prose make a complete result strictly longer than the prose itself. In
    // the CDATA form the opening mark must be there as well, or the run would have timed the
    // escaped form.
    require(written.size() > longText().size() && written.rfind("</description>") != std::string_view::npos &&
                (form == LongTextForm::Escaped || written.find("<![CDATA[") != std::string_view::npos),
            "the written text is incomplete");
}

template <LongTextForm form>
void writeLongOurs(benchmark::State& state) {
    ClsXml document;
    document.put_Tag("item");
    document.NewChild2("description", longText().c_str());
    document.FirstChild()->put_Cdata(form == LongTextForm::Cdata);
    StringBuffer out;
    for (auto _ : state)
        document.GetXml(out);
    requireWholeText<form>(out.view());
    countLongTextBytes(state);
}

template <LongTextForm form>
void writeLongPugixml(benchmark::State& state) {
    pugi::xml_document document;
    pugi::xml_node description = document.append_child("item").append_child("description");
    if (form == LongTextForm::Cdata)
        description.append_child(pugi::node_cdata).set_value(longText().c_str());
    else
        description.text().set(longText().c_str());
    StringWriter out;
    for (auto _ : state) {
        out.text.clear();
        document.save(out, "");
    }
    requireWholeText<form>(out.text);
    countLongTextBytes(state);
}

const Registration loading({"xml-load", "pugixml", loadAndFree<ClsXml>, loadAndFree<pugi::xml_document>});
const Registration writing({"xml-write", "pugixml", writeOurs, writePugixml});
const Registration writingLong({"xml-write-long", "pugixml", writeLongOurs<LongTextForm::Escaped>,
                                writeLongPugixml<LongTextForm::Escaped>});
const Registration writingCdata({"xml-write-cdata", "pugixml", writeLongOurs<LongTextForm::Cdata>,
                                 writeLongPugixml<LongTextForm::Cdata>});

} // namespace
} // namespace Zandrel::bench
