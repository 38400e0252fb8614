/*
 * Times character set conversion, ours against glibc's iconv, on about 1 MiB of text put together
 * from short sentences. `Iconv` and `Ours` offer the same constructor and `convert`, so each
 * benchmark is one template that runs with either. A converter owns its output buffer and returns
 * a view into it, so a view must be read before the same object converts again. iconv also
 * prepares the encoded inputs and is the reference for the UTF-16 bytes.
 */
#include "base/DataBuffer.h"
#include "charset/EncodingConvert.h"
#include "support/Comparison.h"

#include <iconv.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>

namespace Zandrel::bench {
namespace {

constexpr std::size_t kTextSize = 1 << 20;

// Mixes ASCII with characters of two and four UTF-8 bytes. The emoji need a surrogate pair in
// UTF-16: 🎉 takes four bytes in either form.
constexpr std::string_view kPosts[] = {
    "We finally shipped the new release this morning, and the notes are up on the project page. ",
    "Thanks to everyone who came to the meet-up at the café on Thursday! 🎉 ",
    "Comments are open again; please keep them short and to the point.\r\n",
    "Zoë has written a long piece about her three weeks in São Paulo. ",
    "The feed was down for an hour while we moved it to a bigger machine. ",
    "Next week: why a naïve cache made everything slower, with graphs 📈 and code. ",
    "If you only read one thing today, make it this one. ",
};

// Each character must exist in windows-1252, since `toUtf8` first encodes the sentences with
// iconv, which stops at one that does not.
constexpr std::string_view kFrench[] = {
    "Le marché s’éveille dès l’aube, quand les maraîchers déchargent leurs cageots près de la fontaine. ",
    "« Où êtes-vous passé l’été dernier ? » demanda la boulangère. ",
    "Il répondit qu’il avait longé la côte à vélo, sans carte et sans montre.\r\n",
    "Les œufs coûtent 3 € la douzaine, et personne ne songe à marchander. ",
    "Vers midi, la place se vide et les pigeons reprennent possession des pavés. ",
    "Ce fut, de l’avis général, une très belle journée d’automne. ",
};

// One sentence a line: the formatter counts these characters as narrow and would pack them.
// clang-format off
constexpr std::string_view kJapanese[] = {
    "朝早く駅に着くと、ホームにはまだ誰もいなかった。",
    "窓の外には田んぼが広がり、遠くの山には雪が残っている。",
    "「次の電車は7時45分です」とアナウンスが流れた。\r\n",
    "新しいブログの記事は、RSSリーダーでも読むことができます。",
    "コーヒーを飲みながら、今日の予定をゆっくり考えた。",
    "この町の図書館は、2006年に建て替えられたそうだ。",
};
// clang-format on

class Iconv {
public:
    // iconv_open takes the target first, the reverse of this constructor, and reports failure as
    // -1 cast to a pointer, not as null.
    Iconv(const char* from, const char* to) : m_converter(iconv_open(to, from)) {
        require(reinterpret_cast<std::intptr_t>(m_converter) != -1, "iconv lacks a character set");
    }
    // A copy would close the same descriptor twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    ~Iconv() { iconv_close(m_converter); }

    /// The result lasts until the next call.
    std::string_view convert(std::string_view text) {
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* out = m_output.data();
        std::size_t outLeft = m_output.size();
        // One call has to take the whole text. A full output buffer or an invalid character leaves
        // input behind, which the next line catches. `out` has then moved to the end of the
        // result.
        iconv(m_converter, &in, &inLeft, &out, &outLeft);
        require(inLeft == 0, "iconv stopped early");
        return {m_output.data(), out};
    }

private:
    iconv_t m_converter;
    // Wide enough for the conversions here: ASCII doubles in UTF-16, so 1 MiB of text needs about
    // 2 MiB of the 4.
    std::string m_output = std::string(4 * kTextSize, '\0');
};

/// Our converter in the shape of `Iconv`.
class Ours {
public:
    Ours(const char* from, const char* to) : m_from(from), m_to(to) {}

    std::string_view convert(std::string_view text) {
        m_output.clear();
        require(EncodingConvert().convertByNames(m_from, m_to, asBytes(text), m_output), "a character was lost");
        return m_output.text();
    }

private:
    // The names are kept as pointers, so they must outlive the converter; the callers pass string
    // literals.
    const char* m_from;
    const char* m_to;
    DataBuffer m_output;
};

/// UTF-8 text of sentences in an order that a branch predictor cannot learn.
std::string prose(std::span<const std::string_view> sentences) {
    // Has the default seed, so both sides get the same text from the same sentences.
    std::minstd_rand random;
    std::string text;
    while (text.size() < kTextSize)
        text += sentences[random() % sentences.size()];
    return text;
}

template <class Converter>
void toUtf16AndBack(benchmark::State& state) {
    const std::string text = prose(kPosts);
    // Two converters, because the view from `there` has to stay valid while `back` reads it.
    Converter there("utf-8", "utf-16le");
    Converter back("utf-16le", "utf-8");
    std::string_view result;
    for ([[maybe_unused]] const auto iteration : state)
        result = back.convert(there.convert(text));
    // A round trip alone would miss an error that both directions share, so the UTF-16 is also
    // compared with iconv's. The temporary `Iconv` lives until the whole expression is done, and
    // its view with it.
    require(result == text && there.convert(text) == Iconv("utf-8", "utf-16le").convert(text), "the text has changed");
    state.SetBytesProcessed(state.iterations() * std::ssize(text));
}

template <class Converter>
void toUtf8(benchmark::State& state, const char* charset, std::span<const std::string_view> sentences) {
    const std::string text = prose(sentences);
    // Copied into a string, because the view would dangle once the temporary converter is gone.
    const std::string input(Iconv("utf-8", charset).convert(text));
    Converter converter(charset, "utf-8");
    std::string_view result;
    for ([[maybe_unused]] const auto iteration : state)
        result = converter.convert(input);
    require(result == text, "the text has changed");
    state.SetBytesProcessed(state.iterations() * std::ssize(input));
}

template <class Converter>
void frenchToUtf8(benchmark::State& state) {
    toUtf8<Converter>(state, "windows-1252", kFrench);
}

template <class Converter>
void japaneseToUtf8(benchmark::State& state) {
    toUtf8<Converter>(state, "shift_jis", kJapanese);
}

const Registration kUtf8Utf16({"utf8-utf16", "glibc iconv", toUtf16AndBack<Ours>, toUtf16AndBack<Iconv>});
const Registration kCp1252Utf8({"cp1252-utf8", "glibc iconv", frenchToUtf8<Ours>, frenchToUtf8<Iconv>});
const Registration kSjisUtf8({"sjis-utf8", "glibc iconv", japaneseToUtf8<Ours>, japaneseToUtf8<Iconv>});

} // namespace
} // namespace Zandrel::bench
