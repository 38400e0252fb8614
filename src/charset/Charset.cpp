#include "charset/Charset.h"

#include "base/Ascii.h"
#include "charset/CharsetNaming.h"
#include "charset/CodePages.h"
#include "charset/SystemCodePages.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <limits>

namespace Zandrel {
namespace {

struct PageRange {
    int first;
    int last;
};

constexpr PageRange kCodePageSet[] = {
    {874, 874},     {901, 999},     {1200, 1201},   {1361, 1361},
    {10001, 10003}, {10021, 10021}, {20833, 21999}, {50000, std::numeric_limits<int>::max()},
};

} // namespace

const char* Charset::getName() const {
    return CharsetNaming::canonicalName(m_codePage);
}

bool Charset::nameEquals(const char* name) const {
    return viewOf(name) == getName();
}

bool Charset::matchesCodePageSet() const {
    return std::ranges::any_of(kCodePageSet,
                               [&](PageRange range) { return m_codePage >= range.first && m_codePage <= range.last; });
}

void Charset::setByCodePage(int codePage) {
    m_codePage = *CharsetNaming::canonicalName(codePage) ? codePage : codepage::kNone;
}

void Charset::setByName(const char* name) {
    if (!name)
        return;
    const std::string_view text = name;
    if (text == "default" || text == "x-user-defined")
        clear();
    else if (ascii::equalsNoCase(text, "ansi"))
        setByCodePage(ansiCodePage());
    else if (ascii::equalsNoCase(text, "oem"))
        setByCodePage(oemCodePage());
    else
        m_codePage = CharsetNaming::charsetNameToCodePage(name);
}

} // namespace Zandrel
