#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Zandrel {

class DataBuffer;
class LogBase;
class StringBuffer;

/// A cursor over its own copy of a text, for hand-written parsers.
///
/// The text ends at its first NUL, and nothing moves past that end. To *capture* is to append what is passed over to
/// `out`; the character at which a scan stops is neither captured nor passed. An operation that is given a null or
/// empty `set` does nothing.
class ParseEngine {
public:
    ParseEngine() = default;
    explicit ParseEngine(const DataBuffer& text);
    explicit ParseEngine(const char* text);

    /// Loads the file whose UTF-8 name is `path`; `ok` tells whether that worked.
    ParseEngine(const char* path, bool& ok, LogBase& log);

    /// Replaces the text and returns to its start.
    void setString(const char* text);
    void append(const char* text);
    void appendN(std::string_view text);

    /// Deletes every `c` at or after the position.
    void removeCharAhead(char c);

    bool atEnd() const { return m_position == m_end; }
    std::size_t position() const { return m_position; }

    /// The text from the position to the end, valid until the text changes.
    std::string_view rest() const { return {m_text.data() + m_position, m_end - m_position}; }

    void skipChars(const char* set);
    void skipChar(char c);
    void skipAnyOf4(char c1, char c2, char c3, char c4);

    /// These stop at the end when there is no such character.
    void seekAnyOf(const char* set);
    void seekChar(char c);

    /// Stops at `wanted`, at `barrier` or at the end. False only at `barrier`.
    bool seekCharBefore(char wanted, char barrier);

    /// Whether `c` comes before the end and before any character of `stopSet`. Does not move.
    bool lookAheadFor(char c, const char* stopSet) const;

    /// These move to, or past, the next match; without one they give false and do not move.
    /// An empty pattern matches only for `seekPast`, and a null one never.
    bool seekNoCase(const char* pattern);
    bool seekPastNoCase(const char* pattern);
    bool captureThroughNoCase(const char* pattern, StringBuffer& out);
    bool seekPast(const char* pattern);

    /// Captures one character.
    void takeChar(StringBuffer& out);

    void captureToChar(char c, StringBuffer& out);
    void captureToAnyOf(const char* set, StringBuffer& out);

    /// `stops` points at exactly seven, five, four or two characters.
    void captureToAnyOf7(const char* stops, StringBuffer& out);
    void captureToAnyOf5(const char* stops, StringBuffer& out);
    void captureToAnyOf4(const char* stops, StringBuffer& out);
    void captureToAnyOf2(const char* stops, StringBuffer& out);

    /// Captures to the first `c` outside single and double quotes or, when there is none, to the first `c`.
    void captureToCharOutsideQuotes(char c, StringBuffer& out);

    /// The same, except that quotes which directly follow a closing quote open nothing.
    void captureToCharOutsideQuotes2(char c, StringBuffer& out);

    /// The run of characters of `set` at the position, which may be empty. Null for a null or empty set.
    std::unique_ptr<StringBuffer> captureWhileInSet(const char* set);

    /// Captures through the `close` that brings `depth` to 0. False when the end comes first.
    bool captureBalanced(char open, char close, int depth, StringBuffer& out);

private:
    /// Passes `count` characters, or as many as are left, and gives them.
    std::string_view advance(std::size_t count);

    void findEnd(std::size_t from);

    std::string m_text;
    std::size_t m_position = 0;
    std::size_t m_end = 0; ///< of the first NUL, which may be the string's own
};

} // namespace Zandrel
