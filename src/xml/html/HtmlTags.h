#pragma once

#include "base/Ascii.h"

#include <cstdint>
#include <span>
#include <string_view>

/// The vocabulary of the HTML tree builder.
namespace Zandrel::html {

/// The ids that code refers to by name.
namespace tagid {

constexpr int kBody = 3;
constexpr int kScript = 8;
constexpr int kP = 16;
constexpr int kPre = 24;
constexpr int kForm = 25;
constexpr int kSelect = 27;
constexpr int kOption = 28;
constexpr int kDl = 30;
constexpr int kDt = 31;
constexpr int kDd = 32;
constexpr int kUl = 34;
constexpr int kLi = 37;
constexpr int kTable = 38;
constexpr int kTr = 45;
constexpr int kTd = 46;
constexpr int kNobr = 79;
constexpr int kHtml = 7777;
constexpr int kCustom = 8888; ///< any name that is not known
constexpr int kError = 9999;  ///< text that is not a tag

} // namespace tagid

enum TagTrait : std::uint8_t {
    kContainer = 1,       ///< what follows its start tag goes into its element
    kFormatting = 2,      ///< dropped unless the caller wants it
    kClosesParagraph = 4, ///< its start tag ends an open paragraph
    kUntracked = 8,       ///< so often unbalanced that its end tags are not matched with start tags
};

struct TagType {
    constexpr bool is(TagTrait trait) const { return (traits & trait) != 0; }

    /// A name that begins with this has the type, except that a name of one letter must stand alone.
    /// No name has a type whose prefix is empty.
    std::string_view prefix;
    int id;
    std::string_view name;
    std::uint8_t traits = 0;
};

enum class TagKind { Start, End, Empty };

struct Tag {
    bool starts(int id) const { return kind == TagKind::Start && type.id == id; }
    bool ends(int id) const { return kind == TagKind::End && type.id == id; }

    const TagType& type;
    TagKind kind;
    std::string_view name; ///< as written, in lower case
};

constexpr bool isTagNameEnd(char c) {
    return ascii::isWhitespace(c) || c == '/' || c == '>';
}

std::span<const TagType> tagTypes();

/// Null for an id that has no name.
const TagType* findTagType(int id);

/// Reads a tag from its `<` to its `>`. The name is brought to lower case in `text`, and the result borrows it.
Tag identifyTag(std::span<char> text);

} // namespace Zandrel::html
