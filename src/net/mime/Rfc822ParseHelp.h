#pragma once

namespace Zandrel {

class StringBuffer;

/// Prepares the text of address fields for parsing. Both operations replace `out`, which may be `in`.
class Rfc822ParseHelp {
public:
    /// Drops every CR and LF. A TAB that follows a LF becomes a blank.
    static void unfold(const StringBuffer& in, StringBuffer& out);

    /// Drops comments in parentheses, which may nest. A backslash and the character after it are kept anywhere.
    static void stripComments(const StringBuffer& in, StringBuffer& out);
};

} // namespace Zandrel
