#pragma once

#include "base/ExtPtrArray.h"
#include "base/StringBuffer.h"
#include "foundation/StringConsumer.h"

#include <string>
#include <unordered_map>

namespace Zandrel {

class Grid;
class StringSeen;
class XString;

/// An ordered list of strings that knows in constant time whether it holds a text.
///
/// To *normalise* a string is to trim its white space if `Trim` is set, and to give it the line ends that `Crlf`
/// chooses. Texts to look for are never normalised. Indexes outside the list are harmless.
class ClsStringArray final : public StringConsumer {
public:
    // Settings

    /// Whether a text that the list holds already is refused. Duplicates that are in the list stay.
    bool get_Unique() const { return m_unique; }
    bool put_Unique(bool unique);

    /// A change of either normalises every string.
    bool get_Trim() const { return m_trim; }
    bool put_Trim(bool trim) { return changeNormalForm(m_trim, trim); }
    bool get_Crlf() const { return m_crlf; }
    bool put_Crlf(bool crlf) { return changeNormalForm(m_crlf, crlf); }

    /// Whether the `X` forms take the strings for UTF-8 or for ANSI.
    bool get_Utf8() const { return m_utf8; }
    void put_Utf8(bool utf8) { m_utf8 = utf8; }

    // Adding

    /// Adds a normalised copy; null adds an empty string.
    void Append(const char* text);
    void AppendX(const XString& text) { Append(narrow(text)); }
    void consume(const char* text) override { Append(text); }

    /// Gives the count of `other`, which may be this list.
    int AppendArray(const ClsStringArray& other);

    /// With `placeholders`, a row that lacks the column adds "#!$!(_" and its number.
    void AppendGridColumn(const Grid& grid, int column, bool placeholders);

    /// These do not normalise, and ignore null. An index beyond either end stands for that end.
    void InsertAt(int index, const char* text);
    void InsertAtX(int index, const XString& text) { InsertAt(index, narrow(text)); }
    void Prepend(const char* text) { InsertAt(0, text); }
    void PrependX(const XString& text) { InsertAtX(0, text); }

    // Reading

    int get_Count() const { return m_strings.getSize(); }

    /// These lend a string as it is stored; null when there is none.
    const char* GetString(int index) const;
    const StringBuffer* sbAt(int index) const { return m_strings.elementAt(index); }

    /// The strings must not be changed through it.
    const ExtPtrArray<StringBuffer>& getArray() const { return m_strings; }

    /// These normalise the stored string and copy it. False, with `out` empty, when there is none.
    bool GetStringSb(int index, StringBuffer& out);
    bool GetStringX(int index, XString& out);
    bool LastString(StringBuffer& out) { return GetStringSb(get_Count() - 1, out); }
    bool LastStringX(XString& out) { return GetStringX(get_Count() - 1, out); }

    // Searching. An index is that of the first match from `start` on, or -1.

    bool Contains(const char* text) const { return text && m_counts.contains(text); }
    bool ContainsX(const XString& text) const { return Contains(narrow(text)); }
    int Find(const char* text, int start) const;
    int FindX(const XString& text, int start) const { return Find(narrow(text), start); }

    /// Only `*` is special.
    int FindWildcard(const char* pattern, bool caseSensitive, int start) const;

    /// Copies the first string that occurs in `text`. False, with `out` empty, when none does.
    bool FindContainedIn(const StringBuffer& text, bool caseSensitive, StringBuffer& out) const;

    /// Gives the count of this list.
    int AddAllToSeen(StringSeen& seen) const;

    // Removing

    bool Clear();
    bool RemoveAt(int index);
    bool Pop(StringBuffer& out) { return LastString(out) && RemoveAt(get_Count() - 1); }
    bool PopX(XString& out) { return LastStringX(out) && RemoveAt(get_Count() - 1); }

    /// Removes every string with this text.
    void Remove(const char* text);
    void RemoveX(const XString& text) { Remove(narrow(text)); }

    // Ordering

    /// Byte by byte.
    void Sort(bool ascending);

    /// Makes `times` predictable swaps, after reseeding `ZandrelRand` from the clock.
    void Shuffle(int times);

    // Lines. Loading appends those that are not empty, without their CRs. Saving writes every LF as CR LF.

    bool LoadFromText(const StringBuffer& text);
    [[nodiscard]] bool LoadFromFile(const char* utf8Path);
    [[nodiscard]] bool LoadFromFileX(const XString& path);
    [[nodiscard]] bool SaveToFile(const char* ansiPath) const;
    [[nodiscard]] bool SaveToFileX(const XString& path) const;
    [[nodiscard]] bool AppendToFile(const char* ansiPath) const;

    // The serialised form: each string in base64, with commas between them

    /// Appends to `out`, whereas the `X` form replaces.
    bool Serialize(StringBuffer& out) const;
    bool SerializeX(XString& out) const;
    bool AppendSerialized(const char* text);
    bool AppendSerializedX(const XString& text) { return AppendSerialized(narrow(text)); }

private:
    const char* narrow(const XString& text) const;
    void insert(int index, std::unique_ptr<StringBuffer> string);
    void uncount(const StringBuffer& string);

    void normalise(StringBuffer& string) const;
    void normaliseStored(StringBuffer& string);
    bool changeNormalForm(bool& setting, bool value);

    bool m_utf8 = true;
    bool m_unique = false;
    bool m_trim = false;
    bool m_crlf = true;
    ExtPtrArray<StringBuffer> m_strings;
    std::unordered_map<std::string, int> m_counts; ///< how many of the strings have each text; never 0
};

} // namespace Zandrel
