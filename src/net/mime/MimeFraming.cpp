/*
 * Finds line ends, the end of a header and the parts of a multipart body. The functions keep no
 * state and give views or positions in the caller's text; only the conversion to CR LF builds a
 * new string. A body is split by going from one boundary line to the next, with each search
 * starting in what follows the line before, so positions count from there and not from the start
 * of the body.
 */
#include "net/mime/MimeFraming.h"

#include "base/Ascii.h"

#include <algorithm>

namespace Zandrel::mimeframing {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kDashes = "--";
constexpr std::string_view kMailboxSeparator = "From ";

// `start` is where the dashes begin in the text that was searched. `after` begins on the next
// line, or right behind the closing dashes if the line closes.
struct BoundaryLine {
    std::size_t start;
    std::string_view before; ///< without the line end, which belongs to the boundary
    std::string_view after;
    bool closes;
};

// Expects text that is empty or ends in a LF, and drops "\r\n" or that LF alone. The minimum keeps
// the count within empty text.
std::string_view withoutLastLineEnd(std::string_view text) {
    return text.substr(0, text.size() - std::min<std::size_t>(text.size(), text.ends_with(kLineEnd) ? 2 : 1));
}

/// The boundary line that starts at `at`, if it is one.
std::optional<BoundaryLine> boundaryLineAt(std::string_view text, std::size_t at, std::string_view boundary) {
    std::string_view rest = text.substr(at + kDashes.size());
    // Dashes count only at the start of a line, and the start of the text passes for one.
    if ((at > 0 && text[at - 1] != '\n') || !rest.starts_with(boundary))
        return std::nullopt;
    rest.remove_prefix(boundary.size());
    const std::string_view before = withoutLastLineEnd(text.substr(0, at));
    if (rest.starts_with(kDashes))
        return BoundaryLine{at, before, rest.substr(kDashes.size()), true};
    // Blanks and TABs may pad the line.
    rest = ascii::trimLeft(rest, ascii::kBlanks);
    // Requiring a line end here keeps the boundary "ab" from matching a line "--abc".
    for (const std::string_view ending : {kLineEnd, kLineEnd.substr(1)}) {
        if (rest.starts_with(ending))
            return BoundaryLine{at, before, rest.substr(ending.size()), false};
    }
    return std::nullopt;
}

/// Looks for dashes rather than for lines, since base64 has none; and at most once in a line, to stay linear.
std::optional<BoundaryLine> findBoundaryLine(std::string_view text, std::string_view boundary) {
    // When no LF follows, the inner search gives npos, and the outer one then finds nothing and
    // ends the loop.
    for (std::size_t at = text.find(kDashes); at != npos; at = text.find(kDashes, text.find('\n', at))) {
        if (const std::optional<BoundaryLine> line = boundaryLineAt(text, at, boundary))
            return line;
    }
    return std::nullopt;
}

} // namespace

std::string_view leadingLineEnd(std::string_view text) {
    const std::string_view rest = ascii::trimLeft(text, "\r");
    const std::size_t returns = text.size() - rest.size();
    // "\r\r\n" is taken whole, but of "\r\rx" only the first CR, as no LF follows.
    return text.substr(0, rest.starts_with('\n') ? returns + 1 : std::min<std::size_t>(returns, 1));
}

std::string_view openingLineEnd(std::string_view text) {
    if (text.starts_with(kLineEnd))
        return text.substr(0, kLineEnd.size());
    return text.substr(0, text.starts_with('\r') || text.starts_with('\n') ? 1 : 0);
}

std::string_view findBlankLine(std::string_view text) {
    // In "a\r\nb\r\n\r\nc" the line end after "a" has no other behind it, so the search moves on
    // and returns the four characters before "c". `first` is at least 1 here, so each round
    // advances.
    for (std::size_t at = text.find_first_of(kLineEnd); at != npos; at = text.find_first_of(kLineEnd, at)) {
        const std::size_t first = leadingLineEnd(text.substr(at)).size();
        const std::string_view both = text.substr(at, first + leadingLineEnd(text.substr(at + first)).size());
        // LF CR is one line end, written the wrong way round.
        if (both.size() > first && both != "\n\r")
            return both;
        at += first;
    }
    return {};
}

std::size_t findStrayLine(std::string_view header) {
    const auto isFieldLine = [](std::string_view line) {
        if (line.empty() || ascii::isBlank(line.front()) || line.starts_with(kMailboxSeparator))
            return true;
        const std::size_t colon = line.find(':');
        // "Subject : x" passes because blanks before the colon are trimmed, while "Hello there: x"
        // fails for the blank inside.
        return colon != npos && std::ranges::all_of(ascii::trimRight(line.substr(0, colon), ascii::kBlanks),
                                                    [](char c) { return c > ' ' && c < '\x7F'; });
    };
    for (std::size_t at = 0; at < header.size();) {
        const std::size_t end = std::min(header.find_first_of(kLineEnd, at), header.size());
        if (!isFieldLine(header.substr(at, end - at)))
            return at;
        // Skips a whole run of line ends at once, which is enough as the header has no empty
        // lines.
        at = std::min(header.find_first_not_of(kLineEnd, end), header.size());
    }
    return npos;
}

std::string withCrLf(std::string_view text, std::string_view sample) {
    const bool returnEndsLine = sample.find('\n') == npos;
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t end = returnEndsLine ? text.find_first_of(kLineEnd) : text.find('\n');
        if (end == npos)
            break;
        // CRs right before the line end go with it, so "a\r\r\n" becomes "a\r\n". If the sample
        // has a LF, a CR in the middle of a line is copied as it is.
        out.append(ascii::trimRight(text.substr(0, end), "\r")).append(kLineEnd);
        text.remove_prefix(end + (text.substr(end).starts_with(kLineEnd) ? 2 : 1));
    }
    return out.append(text);
}

std::optional<std::vector<std::string_view>> splitParts(std::string_view body, std::string_view boundary) {
    std::optional<BoundaryLine> line = findBoundaryLine(body, boundary);
    // Closing lines ahead of the first part are passed over. The search resumes at the LF and not
    // behind the dashes, where the rest of the closing line would pass for the start of a line.
    while (line && line->closes)
        line = findBoundaryLine(line->after.substr(std::min(line->after.find('\n'), line->after.size())), boundary);
    if (!line)
        return std::nullopt;

    std::vector<std::string_view> parts;
    // In "--b\r\nA\r\n--b--" the only part is "A". A last part that no boundary line ends runs to
    // the end of the body.
    while (line && !line->closes) {
        const std::string_view rest = line->after;
        // `line` is replaced here, so `rest` has to be taken from it first; the new `start` counts
        // from `rest`.
        line = findBoundaryLine(rest, boundary);
        // A line end alone is an empty part; two boundary lines in a row are none.
        if (!rest.substr(0, line ? line->start : rest.size()).empty())
            parts.push_back(line ? line->before : rest);
    }
    return parts;
}

std::string_view beforeClosingLine(std::string_view body, std::string_view boundary) {
    const std::optional<BoundaryLine> line = findBoundaryLine(body, boundary);
    // The line end before the dashes stays in the result, unlike in the parts from splitParts.
    return line ? body.substr(0, line->start) : body;
}

} // namespace Zandrel::mimeframing
