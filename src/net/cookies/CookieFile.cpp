/*
 * Turns a cookie document into a jar and a jar back into a document. Loading only parses the text
 * into the tree; cookies are built from it when a jar is asked for, and elements that give no
 * usable cookie are passed over. Writing goes the other way: the tree is emptied and refilled from
 * the jar, then serialized. Pair names become element tags on the way out, so a name may come back
 * altered or not at all.
 */
#include "net/cookies/CookieFile.h"

#include "base/Ascii.h"
#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "net/cookies/CookieJar.h"
#include "xml/TreeNode.h"

#include <charconv>

namespace Zandrel {

namespace {

constexpr const char* kCookieTag = "cookie";
constexpr const char* kKey = "key";
constexpr const char* kVersion = "v";
constexpr const char* kExpire = "expire";
constexpr const char* kMaxAge = "maxAge";
constexpr const char* kSecure = "secure";
constexpr const char* kDiscard = "discard";
constexpr const char* kHostOnly = "hostOnly";
constexpr const char* kHttpOnly = "httpOnly";
constexpr const char* kSequence = "seq";
constexpr const char* kYes = "yes";

StringBuffer attributeOf(const ClsXml& element, const char* name) {
    StringBuffer value;
    element.GetAttrValueSb(name, value);
    return value;
}

/// 0 when the attribute is absent or no number.
std::uint64_t sequenceOf(const ClsXml& element) {
    const StringBuffer text = attributeOf(element, kSequence);
    std::uint64_t sequence = 0;
    // The 0 stays in place when the text does not start with a digit or the number overflows 64
    // bits; "7x" gives 7.
    std::from_chars(text.view().data(), text.view().data() + text.view().size(), sequence);
    return sequence;
}

std::unique_ptr<Cookie> readCookie(const ClsXml& element) {
    const std::string key = attributeOf(element, kKey).detachBuffer();
    const std::size_t comma = key.find(',');
    // Only the first comma separates, so "example.com,/a,b" has the path "/a,b". A key without a
    // comma or with nothing before it gives no cookie, while an empty path is accepted.
    if (comma == 0 || comma == std::string::npos)
        return nullptr;

    auto cookie = std::make_unique<Cookie>();
    cookie->setDomain(key.substr(0, comma).c_str());
    cookie->setPath(key.substr(comma + 1).c_str());
    cookie->setExpire(attributeOf(element, kExpire).getString());
    cookie->setVersion(static_cast<std::uint32_t>(element.GetAttrValueInt(kVersion)));
    cookie->setSecure(attributeOf(element, kSecure).equals(kYes));
    cookie->setHostOnly(attributeOf(element, kHostOnly).equals(kYes));
    cookie->setHttpOnly(attributeOf(element, kHttpOnly).equals(kYes));
    cookie->setSequence(sequenceOf(element));
    // In other versions both fields keep their defaults, 0 and false, even if the element has the
    // attributes.
    if (cookie->getVersion() == 1) {
        cookie->setMaxAge(static_cast<std::uint32_t>(element.GetAttrValueInt(kMaxAge)));
        cookie->setDiscard(attributeOf(element, kDiscard).equals(kYes));
    }
    // Children whose tags differ only in case end up as one pair, for setPair ignores case: the
    // last value wins, at the place of the first.
    for (int index = 0; index < element.get_NumChildren(); ++index) {
        const std::string name(viewOf(element.GetChildTag(index)));
        const std::string value(viewOf(element.GetChildContentByIndex(index)));
        // A file written before the store had bounds may hold pairs that no server could set now.
        if (name.size() + value.size() <= CookieJar::kMaxCookieBytes)
            cookie->setPair(name.c_str(), value.c_str());
    }
    // A cookie left without pairs is dropped as well; addCookie ignores the null.
    return cookie->getNumPairs() > 0 ? std::move(cookie) : nullptr;
}

// Flags that are off and a sequence of 0 are left out, because readCookie takes their absence for
// just that. The version is written even when it is 0.
void writeAttributes(const Cookie& cookie, ClsXml& element) {
    element.SetAttribute(kVersion, std::to_string(cookie.getVersion()).c_str());
    if (*cookie.getExpire())
        element.SetAttribute(kExpire, cookie.getExpire());
    if (cookie.getMaxAge() != 0)
        element.SetAttribute(kMaxAge, std::to_string(cookie.getMaxAge()).c_str());
    if (cookie.getSecure())
        element.SetAttribute(kSecure, kYes);
    if (cookie.getDiscard())
        element.SetAttribute(kDiscard, kYes);
    if (cookie.getHostOnly())
        element.SetAttribute(kHostOnly, kYes);
    if (cookie.getHttpOnly())
        element.SetAttribute(kHttpOnly, kYes);
    if (cookie.getSequence() != 0)
        element.SetAttribute(kSequence, std::to_string(cookie.getSequence()).c_str());
}

/// The tag for a pair's name; empty when the name would be read as markup. This is laxer than XML, since servers
/// depend on names such as ".ASPXAUTH" and "user[id]", which our parser reads back.
std::string tagFor(std::string_view name) {
    constexpr ascii::ByteSet kMarkup("<>/&=\"'");
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and pass for control characters.
    const auto isUnfit = [&](char c) { return static_cast<unsigned char>(c) < ' ' || kMarkup.contains(c); };
    std::string tag(ascii::trim(name));
    if (tag.starts_with('!') || tag.starts_with('?') || std::ranges::any_of(tag, isUnfit))
        return {};
    // Trimming came first, so only inner spaces turn into underscores: " my id " becomes "my_id".
    std::ranges::replace(tag, ' ', '_');
    return tag;
}

void writePairs(const Cookie& cookie, ClsXml& element) {
    for (const Cookie::Pair& pair : cookie.pairs()) {
        const std::string tag = tagFor(pair.name);
        // Through the tree: the handle takes only XML names, and these are cookie names.
        if (!tag.empty())
            element.getNode().appendNewChild(tag, pair.value);
    }
}

} // namespace

void CookieFile::loadText(const char* text) {
    DataBuffer data(viewOf(text));
    load(data);
}

void CookieFile::loadFile(const char* path) {
    DataBuffer data;
    LogNull log;
    if (data.loadFileUtf8(path, log))
        load(data);
}

void CookieFile::load(DataBuffer& data) {
    const NodeRef root = TreeNode::parseWithWordTags(data);
    m_root.attachNode(root.get());
}

std::unique_ptr<CookieJar> CookieFile::toJar() const {
    auto jar = std::make_unique<CookieJar>();
    for (int index = 0; index < m_root.get_NumChildren(); ++index)
        jar->addCookie(readCookie(*m_root.GetChild(index)));
    // Has to wait until all elements are in the jar, since it counts from the last one back.
    jar->keepNewestOfEachDomain(CookieJar::kMaxCookies);
    return jar->getNumCookies() > 0 ? std::move(jar) : nullptr;
}

void CookieFile::replaceWith(const CookieJar& jar) {
    // A new document, not the one that was read: a damaged file, which the parser takes as best it can, may have given
    // it a root or a prologue that no other reader would load.
    static_cast<void>(m_root.Clear());
    // The rebuilt document needs this tag for hasCookiesRoot to recognize it.
    m_root.put_Tag(kRootTag);
    for (int index = 0; index < jar.getNumCookies(); ++index)
        write(*jar.getCookie(index));
}

// Uses the same tagFor as writePairs, so both give a name the same form. Names that become one
// tag, such as "my id" and "my_id", merge here, and the later value stays.
Cookie CookieFile::asStored(const Cookie& cookie) {
    Cookie stored = cookie.withoutPairs();
    for (const Cookie::Pair& pair : cookie.pairs()) {
        const std::string tag = tagFor(pair.name);
        if (!tag.empty())
            stored.setPair(tag.c_str(), pair.value.c_str());
    }
    return stored;
}

void CookieFile::write(const Cookie& cookie) {
    const std::unique_ptr<ClsXml> element = m_root.NewChild(kCookieTag, "");
    // Must keep the form that readCookie splits at the first comma: ".example.com" and "/adm" give
    // ".example.com,/adm".
    element->AddAttribute(kKey, (std::string(cookie.getDomain()) + ',' + cookie.getPath()).c_str());
    writeAttributes(cookie, *element);
    writePairs(cookie, *element);
}

StringBuffer CookieFile::toText() {
    // Set before GetXml, so that the text it produces declares the encoding.
    m_root.put_Encoding("utf-8");
    StringBuffer text;
    m_root.GetXml(text);
    return text;
}

} // namespace Zandrel
