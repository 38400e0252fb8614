#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where the header of MIME text ends, and where its parts lie. Views that are returned point into the text.
///
/// A line ends in a LF with any number of CRs before it, or in a CR by itself.
namespace Zandrel::mimeframing {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlankLine = "\r\n\r\n";

/// What a multipart message says to readers that know no MIME.
constexpr std::string_view kPreamble = "This is a multi-part message in MIME format.";

/// The line end with which `text` begins, if any.
std::string_view leadingLineEnd(std::string_view text);

/// The line end with which a message begins, if any. Here a CR ends a line by itself unless a LF follows it, so that
/// CR CR LF is an empty line and then the line end that begins the body.
std::string_view openingLineEnd(std::string_view text);

/// The first two line ends in a row; empty when there are none.
std::string_view findBlankLine(std::string_view text);

/// `text` with CR LF for each line end. A CR by itself counts only if `sample`, some line ends of the text, has no LF.
std::string withCrLf(std::string_view text, std::string_view sample);

/// Where the first line of `header` begins that is none of a field ("name:", the name printable ASCII without blanks,
/// which may be followed by blanks), the continuation of one and a mailbox separator ("From "); npos when there is
/// none. Such a line and all after it are body. `header` holds no empty line.
std::size_t findStrayLine(std::string_view header);

/// The parts of a multipart body; nothing when no line opens a part. A boundary line is "--" and the boundary, followed
/// by blanks or TABs and CR LF or LF, or by the "--" that closes the last part. A part that is a line end alone is
/// empty, and kept; between two boundary lines in a row there is none.
std::optional<std::vector<std::string_view>> splitParts(std::string_view body, std::string_view boundary);

/// For a body in which no line opens a part: what precedes its first boundary line, which closes. All of it when there
/// is none.
std::string_view beforeClosingLine(std::string_view body, std::string_view boundary);

} // namespace Zandrel::mimeframing
