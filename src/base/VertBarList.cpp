#include "base/VertBarList.h"

#include "base/Ascii.h"
#include "base/Numbers.h"

namespace Zandrel {
namespace {

constexpr char kBar = '|';

bool canBeAnItem(const char* text) {
    return !viewOf(text).empty() && viewOf(text).find(kBar) == std::string_view::npos;
}

/// Takes the text before the next bar, and the bar, off `rest`. Nothing when no bar is left.
std::optional<std::string_view> takeField(std::string_view& rest) {
    const std::size_t bar = rest.find(kBar);
    if (bar == std::string_view::npos)
        return std::nullopt;
    const std::string_view field = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
    return field;
}

bool startsWithNumber(std::string_view field) {
    field = ascii::trimLeft(field, " \t\n\v\f\r");
    if (field.starts_with('+') || field.starts_with('-'))
        field.remove_prefix(1);
    return !field.empty() && ascii::isDigit(field.front());
}

/// Compares over the shorter length only, so a text neither precedes nor follows its own prefix.
bool precedesNoCase(std::string_view a, std::string_view b) {
    return ascii::lowerCased(a.substr(0, b.size())) < ascii::lowerCased(b.substr(0, a.size()));
}

} // namespace

void VertBarList::clear() {
    m_text.clear();
    m_items.clear();
}

void VertBarList::loadFromSb(const StringBuffer& text) {
    m_text.setString(text.view());
    m_items.clear();
    parseText();
}

void VertBarList::parseText() {
    std::string_view rest = m_text.text();
    while (const auto count = takeField(rest)) {
        const auto text = takeField(rest);
        if (!text || !(m_textOrder || startsWithNumber(*count)))
            return;
        m_items.push_back({m_textOrder ? 1 : leadingInt(*count), std::string(*text)});
    }
}

void VertBarList::save(std::optional<int> fixedCount, StringBuffer& out) const {
    out.clear();
    for (const VertBarItem& item : m_items) {
        out.appendInt(fixedCount.value_or(item.count));
        out.appendChar(kBar);
        out.append(item.text);
        out.appendChar(kBar);
    }
}

bool VertBarList::getItem(int index, StringBuffer& text, int& count) const {
    count = holds(index) ? m_items.begin()[index].count : 0;
    return getItemText(index, text);
}

bool VertBarList::getItemText(int index, StringBuffer& text) const {
    text.clear();
    if (!holds(index))
        return false;
    text.append(m_items.begin()[index].text);
    return true;
}

bool VertBarList::findSuffix(const char* suffix, StringBuffer& text, int& count, int& index) const {
    const int found = findUnlessEmpty(Match::Suffix, suffix);
    if (!getItem(found, text, count))
        return false;
    index = found;
    return true;
}

int VertBarList::find(Match match, std::string_view text) const {
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const VertBarItem& item) {
        if (match == Match::Exact)
            return item.text == text;
        return match == Match::Suffix ? item.text.ends_with(text) : item.text.starts_with(text);
    });
    return found == m_items.end() ? kNone : static_cast<int>(found - m_items.begin());
}

int VertBarList::findUnlessEmpty(Match match, const char* text) const {
    return viewOf(text).empty() ? kNone : find(match, text);
}

bool VertBarList::setCountExactSb(const StringBuffer& text, int count) {
    return setCount(find(Match::Exact, text.view()), count);
}

bool VertBarList::setCountSuffixSb(const StringBuffer& suffix, int count) {
    return setCount(find(Match::Suffix, suffix.view()), count);
}

bool VertBarList::removeAt(int index) {
    if (!holds(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

bool VertBarList::add(const char* text) {
    if (!m_textOrder)
        return addWithCount(1, text);
    if (!canBeAnItem(text) || containsExact(text))
        return false;
    moveUpByText(append(1, text));
    return true;
}

bool VertBarList::addWithCount(int count, const char* text) {
    if (!canBeAnItem(text) || containsExact(text))
        return false;
    moveUp(append(count, text));
    return true;
}

bool VertBarList::addUnlessSuffix(int count, const char* text, const char* suffix) {
    if (!canBeAnItem(text) || viewOf(suffix).empty() || containsSuffix(suffix))
        return false;
    moveUp(append(count, text));
    return true;
}

bool VertBarList::replaceAt(int index, int count, const char* text) {
    if (!holds(index) || !canBeAnItem(text))
        return false;
    m_items.begin()[index].text = text;
    setCount(index, count);
    return true;
}

VertBarList::Position VertBarList::append(int count, const char* text) {
    return m_items.insert(m_items.end(), {count, text});
}

void VertBarList::addToCount(int index, int delta) {
    if (holds(index))
        setCount(index, saturatingAdd(m_items.begin()[index].count, delta));
}

bool VertBarList::setCount(int index, int count) {
    if (!holds(index))
        return false;
    const auto item = m_items.begin() + index;
    const int old = std::exchange(item->count, count);
    if (count > old)
        moveUp(item);
    else if (count < old)
        moveDown(item);
    return count != old;
}

void VertBarList::moveUp(Position item) {
    for (; item != m_items.begin() && item->count > (item - 1)->count; --item)
        std::iter_swap(item, item - 1);
}

void VertBarList::moveDown(Position item) {
    for (; item + 1 != m_items.end() && item->count < (item + 1)->count; ++item)
        std::iter_swap(item, item + 1);
}

void VertBarList::moveUpByText(Position item) {
    for (; item != m_items.begin() && precedesNoCase(item->text, (item - 1)->text); --item)
        std::iter_swap(item, item - 1);
}

} // namespace Zandrel
