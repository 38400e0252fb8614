/*
 * Holds the `HttpMan` setters that touch more than one setting, the access to request headers by
 * name, the cache roots and a few text utilities. A header name is first looked up in a table of
 * settings with a member of their own; the rest live in `extraHeaders`. Several setters keep pairs
 * of settings consistent, such as the two browser modes, or `sendHost` and a Host field of the
 * caller's, so changing the members directly would bypass those rules.
 */
#include "base/Ascii.h"
#include "base/DateParser.h"
#include "foundation/ZandrelUrl.h"
#include "net/http/HttpMan.h"

#include <charconv>

namespace Zandrel {

namespace {

constexpr const char* kVersion = "1.0.0";

using TextSetting = StringBuffer HttpControl::*;

// Each name maps to a pointer to member, so get, set and remove share one lookup. A name listed
// here never reaches `extraHeaders` through them.
constexpr std::pair<std::string_view, TextSetting> kNamedSettings[] = {
    {"Accept", &HttpControl::accept},
    {"AcceptCharset", &HttpControl::acceptCharset},
    {"AcceptLanguage", &HttpControl::acceptLanguage},
    {"Referer", &HttpControl::referer},
    {"Connection", &HttpControl::connection},
    {"User-Agent", &HttpControl::userAgent},
};

/// Null for the name of an extra field.
TextSetting settingNamed(const XString& name) {
    for (const auto& [known, setting] : kNamedSettings) {
        if (ascii::equalsNoCase(name.utf8View(), known))
            return setting;
    }
    return nullptr;
}

// Cuts the next word off the front of `text`: " 06 Nov 1994" yields "06" and leaves " Nov 1994".
// At the end it yields an empty word, which the readers below turn into -1.
std::string_view takeWord(std::string_view& text) {
    text = ascii::trimLeft(text);
    const std::string_view word = text.substr(0, text.find_first_of(ascii::kWhitespace));
    text.remove_prefix(word.size());
    return word;
}

/// -1 for a word that is no number.
int numberIn(std::string_view word) {
    int number = -1;
    const char* end = word.data() + word.size();
    // The whole word must be digits, with an optional minus: "06" gives 6, "06-Nov-94" gives -1.
    // An empty or overflowing word also gives -1, since `from_chars` then leaves `number`
    // untouched.
    return std::from_chars(word.data(), end, number).ptr == end ? number : -1;
}

/// 1 to 12, or -1.
int monthNamed(std::string_view word) {
    const auto& names = DateParser::kMonthNames;
    const auto* found =
        std::find_if(names.begin(), names.end(), [word](const char* name) { return ascii::equalsNoCase(word, name); });
    // The names are indexed from 0, so "Nov" at index 10 gives 11.
    return found == names.end() ? -1 : static_cast<int>(found - names.begin()) + 1;
}

std::string twoDigits(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

} // namespace

void HttpMan::put_PasswordX(const XString& text) {
    m_control.password = text;
    // Frees the login from the origin of the URL it came from. With a login set, `adoptLogin` then
    // treats it as the caller's own.
    m_control.loginOrigin.reset();
}

// The head of a GET

void HttpMan::put_SendHost(bool on) {
    m_control.sendHost = on;
    if (on)
        m_control.extraHeaders.removeField("Host");
}

void HttpMan::put_MimicIE(bool on) {
    m_control.mimicIe = on;
    if (on)
        m_control.mimicFirefox = false;
}

void HttpMan::put_MimicFirefox(bool on) {
    m_control.mimicFirefox = on;
    if (on)
        m_control.mimicIe = false;
}

// Works one way only: `put_MimicIE` leaves `allowGzip` alone.
void HttpMan::put_AllowGzip(bool on) {
    m_control.allowGzip = on;
    if (on)
        m_control.mimicIe = false;
}

void HttpMan::SetRequestHeader(const XString& name, const XString& value) {
    if (const TextSetting setting = settingNamed(name)) {
        (m_control.*setting).setString(value.getUtf8());
        return;
    }
    m_control.extraHeaders.replaceField(name.getUtf8(), value.getUtf8());
    // The counterpart of `put_SendHost`: without this both the usual Host field and the caller's
    // would be in force.
    if (ascii::equalsNoCase(name.utf8View(), "Host"))
        m_control.sendHost = false;
}

bool HttpMan::GetRequestHeader(const XString& name, XString& out) const {
    const TextSetting setting = settingNamed(name);
    out.setFromUtf8(setting ? (m_control.*setting).text() : m_control.extraHeaders.valueOf(name.getUtf8()));
    // An empty value counts as absent, and `HasRequestHeader` inherits that: "Referer" is reported
    // missing until it is given some text.
    return !out.empty();
}

bool HttpMan::HasRequestHeader(const XString& name) const {
    XString value;
    return GetRequestHeader(name, value);
}

void HttpMan::RemoveRequestHeader(const XString& name) {
    if (const TextSetting setting = settingNamed(name))
        (m_control.*setting).clear();
    else
        m_control.extraHeaders.removeField(name.getUtf8());
}

// Cache roots

void HttpMan::AddCacheRoot(const XString& directory) {
    m_control.httpCache.setRoot(0, directory.getUtf8());
    // `AddRoot` gets a copy, so the caller's `directory` stays as it is.
    XString normalised = directory;
    m_control.resourceCache.AddRoot(normalised);
}

void HttpMan::SetCacheRoot(const char* directory) {
    // Both caches are emptied of roots, whichever is in use, since `AddCacheRoot` adds to both.
    m_control.httpCache.clearRoots();
    m_control.resourceCache.clearRoots();
    AddCacheRoot(directory);
}

bool HttpMan::GetCacheRoot(int index, XString& out) const {
    if (m_control.useHttpCache)
        return fillX(out, [this](StringBuffer& root) { return m_control.httpCache.getRoot(0, root); });
    out.clear();
    return m_control.resourceCache.GetRoot(index, out);
}

int HttpMan::get_NumCacheRoots() const {
    return m_control.useHttpCache ? m_control.httpCache.getNumRoots() : m_control.resourceCache.get_NumRoots();
}

// Utilities

void HttpMan::GetLastModifiedDate(XString& out) const {
    std::string_view text = m_result.head.fields().valueOf("Last-Modified");
    // The weekday is skipped unchecked. "Sun, 06 Nov 1994" then gives 6, 11 and 1994, hence
    // "1994-11-06"; a missing field gives -1 for all three and leaves `out` empty.
    takeWord(text);
    const int day = numberIn(takeWord(text));
    const int month = monthNamed(takeWord(text));
    const int year = numberIn(takeWord(text));
    out.clear();
    if (day >= 0 && month >= 0 && year >= 0)
        out.appendUtf8N(std::to_string(year) + '-' + twoDigits(month) + '-' + twoDigits(day));
}

bool HttpMan::get_Version(StringBuffer& out) {
    out.append(kVersion);
    return true;
}

// Replaces `out`, where `get_Version` appends.
void HttpMan::get_VersionX(XString& out) {
    out.setFromUtf8(kVersion);
}

void HttpMan::GetUrlPath(const XString& url, XString& out) {
    out.setFromUtf8(ZandrelUrl::split(url.utf8View()).path);
}

void HttpMan::GetUrlHost(const XString& url, XString& out) {
    out.setFromUtf8(ZandrelUrl::split(url.utf8View()).host);
}

} // namespace Zandrel
