#pragma once

#include "base/StringBuffer.h"

#include <optional>
#include <string>
#include <vector>

namespace Zandrel {

struct VertBarItem {
    int count;
    std::string text;
};

/// Strings with counts, the highest count first, stored as text such as "3|apple|1|pear|".
///
/// An item whose count changes moves past the neighbours that it now outranks or trails; counts saturate.
/// Operations act on the first item that matches, byte for byte. A null `const char*` matches nothing, and nor does
/// an empty one, except in `containsExact`, `removeExact` and `removeSuffix`.
class VertBarList {
public:
    VertBarList() = default;
    explicit VertBarList(const char* text) { loadFromString(text); }
    explicit VertBarList(const StringBuffer& text) { loadFromSb(text); }

    /// In text order, loading gives every item the count 1 and `add` places an item by its text, ignoring case.
    void setTextOrder(bool textOrder) { m_textOrder = textOrder; }

    void clear();

    /// Replaces the items with those of the text, in its order, up to the first that cannot be read.
    void loadFromString(const char* text) { loadFromSb(StringBuffer(text)); }
    void loadFromSb(const StringBuffer& text);

    /// These replace `out`.
    void saveToSb(StringBuffer& out) const { save(std::nullopt, out); }
    void saveToSbCountOne(StringBuffer& out) const { save(1, out); }

    /// The text that was last loaded, without the changes made since.
    const StringBuffer& getText() const { return m_text; }

    int getCount() const { return static_cast<int>(m_items.size()); }

    /// False, with an empty text and a count of 0, when there is no such item.
    bool getItem(int index, StringBuffer& text, int& count) const;
    bool getItemText(int index, StringBuffer& text) const;
    bool findSuffix(const char* suffix, StringBuffer& text, int& count, int& index) const;

    bool containsExact(const char* text) const { return text && find(Match::Exact, text) != kNone; }
    bool containsSuffix(const char* suffix) const { return findUnlessEmpty(Match::Suffix, suffix) != kNone; }
    bool containsPrefix(const char* prefix) const { return findUnlessEmpty(Match::Prefix, prefix) != kNone; }

    void incrementExact(const char* text) { addToCount(findUnlessEmpty(Match::Exact, text), 1); }
    void decrementExact(const char* text) { addToCount(findUnlessEmpty(Match::Exact, text), -1); }
    void incrementSuffix(const char* suffix) { addToCount(findUnlessEmpty(Match::Suffix, suffix), 1); }
    void decrementSuffix(const char* suffix) { addToCount(findUnlessEmpty(Match::Suffix, suffix), -1); }

    void incrementExactSb(const StringBuffer& text) { addToCount(find(Match::Exact, text.view()), 1); }
    void decrementExactSb(const StringBuffer& text) { addToCount(find(Match::Exact, text.view()), -1); }
    void incrementSuffixSb(const StringBuffer& suffix) { addToCount(find(Match::Suffix, suffix.view()), 1); }
    void decrementSuffixSb(const StringBuffer& suffix) { addToCount(find(Match::Suffix, suffix.view()), -1); }

    /// True when a count changed.
    bool setCountExactSb(const StringBuffer& text, int count);
    bool setCountSuffixSb(const StringBuffer& suffix, int count);

    /// True when an item went.
    bool removeExact(const char* text) { return text && removeAt(find(Match::Exact, text)); }
    bool removeSuffix(const char* suffix) { return suffix && removeAt(find(Match::Suffix, suffix)); }
    bool removeAt(int index);

    /// These four refuse a text that is empty or holds a '|'. The first two also refuse one that is already there.
    bool add(const char* text);
    bool addWithCount(int count, const char* text);
    bool addUnlessSuffix(int count, const char* text, const char* suffix);
    bool replaceAt(int index, int count, const char* text);

private:
    enum class Match { Exact, Suffix, Prefix };
    using Position = std::vector<VertBarItem>::iterator;

    static constexpr int kNone = -1;

    bool holds(int index) const { return index >= 0 && index < getCount(); }
    int find(Match match, std::string_view text) const;
    int findUnlessEmpty(Match match, const char* text) const;

    void parseText();
    void save(std::optional<int> fixedCount, StringBuffer& out) const;

    Position append(int count, const char* text);
    void addToCount(int index, int delta);
    bool setCount(int index, int count);

    void moveUp(Position item);
    void moveDown(Position item);
    void moveUpByText(Position item);

    StringBuffer m_text;
    std::vector<VertBarItem> m_items;
    bool m_textOrder = false;
};

} // namespace Zandrel
