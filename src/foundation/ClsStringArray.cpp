// ClsStringArray: the list and its counts.

#include "foundation/ClsStringArray.h"

#include "base/ZandrelRand.h"
#include "foundation/Grid.h"
#include "foundation/StringSeen.h"
#include "foundation/XString.h"
#include "platform/Clock.h"

namespace Zandrel {
namespace {

template <typename Matches>
int findFrom(const ExtPtrArray<StringBuffer>& strings, int start, Matches matches) {
    for (int index = std::max(start, 0); index < strings.getSize(); ++index) {
        if (matches(*strings.elementAt(index)))
            return index;
    }
    return -1;
}

} // namespace

bool ClsStringArray::put_Unique(bool unique) {
    m_unique = unique;
    return true;
}

void ClsStringArray::Append(const char* text) {
    auto string = std::make_unique<StringBuffer>(text);
    normalise(*string);
    insert(get_Count(), std::move(string));
}

int ClsStringArray::AppendArray(const ClsStringArray& other) {
    const int count = other.get_Count();
    for (int index = 0; index < count; ++index)
        Append(other.GetString(index));
    return count;
}

void ClsStringArray::AppendGridColumn(const Grid& grid, int column, bool placeholders) {
    StringBuffer cell;
    for (int row = 0; row < grid.numRows(); ++row) {
        if (grid.getCell(row, column, cell))
            Append(cell.getString());
        else if (placeholders)
            Append(("#!$!(_" + std::to_string(row)).c_str());
    }
}

void ClsStringArray::InsertAt(int index, const char* text) {
    if (text)
        insert(index, std::make_unique<StringBuffer>(text));
}

const char* ClsStringArray::GetString(int index) const {
    const StringBuffer* string = sbAt(index);
    return string ? string->getString() : nullptr;
}

bool ClsStringArray::GetStringSb(int index, StringBuffer& out) {
    out.clear();
    StringBuffer* string = m_strings.elementAt(index);
    if (!string)
        return false;
    normaliseStored(*string);
    out.setString(string->view());
    return true;
}

bool ClsStringArray::GetStringX(int index, XString& out) {
    StringBuffer text;
    const bool exists = GetStringSb(index, text);
    out.setFromText(text.getString(), m_utf8);
    return exists;
}

int ClsStringArray::Find(const char* text, int start) const {
    if (!Contains(text))
        return -1;
    const std::string_view wanted = text;
    return findFrom(m_strings, start, [&](const StringBuffer& string) { return string.view() == wanted; });
}

int ClsStringArray::FindWildcard(const char* pattern, bool caseSensitive, int start) const {
    return findFrom(m_strings, start,
                    [&](const StringBuffer& string) { return string.wildcardMatch(pattern, caseSensitive); });
}

bool ClsStringArray::FindContainedIn(const StringBuffer& text, bool caseSensitive, StringBuffer& out) const {
    const int index = findFrom(m_strings, 0, [&](const StringBuffer& string) {
        return caseSensitive ? text.contains(string.getString()) : text.containsNoCase(string.getString());
    });
    out.setString(GetString(index));
    return index >= 0;
}

int ClsStringArray::AddAllToSeen(StringSeen& seen) const {
    for (const auto& string : m_strings)
        seen.addString(*string);
    return get_Count();
}

bool ClsStringArray::Clear() {
    m_strings.removeAllObjects();
    m_counts.clear();
    return true;
}

bool ClsStringArray::RemoveAt(int index) {
    const auto removed = m_strings.removeAt(index);
    if (removed)
        uncount(*removed);
    return removed != nullptr;
}

void ClsStringArray::Remove(const char* text) {
    if (!text)
        return;
    const std::string unwanted = text; // `text` may be one of the strings
    if (m_counts.erase(unwanted) > 0)
        m_strings.removeIf([&](const StringBuffer& string) { return string.view() == unwanted; });
}

void ClsStringArray::Sort(bool ascending) {
    m_strings.sortPtrs([&](const StringBuffer& a, const StringBuffer& b) {
        return ascending ? a.view() < b.view() : b.view() < a.view();
    });
}

void ClsStringArray::Shuffle(int times) {
    ZandrelRand::reseed(static_cast<std::uint32_t>(platform::Clock::tickCount()));
    const int count = get_Count();
    if (count < 2)
        return;
    for (int step = 0; step < times; ++step) {
        const std::uint32_t drawn = ZandrelRand::randomRange(0, static_cast<std::uint32_t>(count - 1));
        m_strings.swapElements(step % count, static_cast<int>(drawn));
    }
}

const char* ClsStringArray::narrow(const XString& text) const {
    return m_utf8 ? text.getUtf8() : text.getAnsi();
}

void ClsStringArray::insert(int index, std::unique_ptr<StringBuffer> string) {
    const auto [counted, isNew] = m_counts.try_emplace(std::string(string->view()), 0);
    if (m_unique && !isNew)
        return;
    ++counted->second;
    m_strings.insertAt(index, std::move(string));
}

void ClsStringArray::uncount(const StringBuffer& string) {
    const auto counted = m_counts.find(std::string(string.view()));
    if (counted != m_counts.end() && --counted->second == 0)
        m_counts.erase(counted);
}

void ClsStringArray::normalise(StringBuffer& string) const {
    if (m_trim)
        string.trimWhitespace();
    if (m_crlf)
        string.toCRLF();
    else
        string.toLF();
}

void ClsStringArray::normaliseStored(StringBuffer& string) {
    StringBuffer normal = string;
    normalise(normal);
    if (normal.view() == string.view())
        return;
    ++m_counts[std::string(normal.view())];
    uncount(string);
    string = std::move(normal);
}

bool ClsStringArray::changeNormalForm(bool& setting, bool value) {
    if (std::exchange(setting, value) != value) {
        for (const auto& string : m_strings)
            normaliseStored(*string);
    }
    return true;
}

} // namespace Zandrel
