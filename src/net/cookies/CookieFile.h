#pragma once

#include "xml/ClsXml.h"

#include <memory>

namespace Zandrel {

class Cookie;
class CookieJar;

/// The document that holds the cookies of one registrable domain:
///
///     <cookies><cookie key="domain,path" v="0" secure="yes" hostOnly="yes" httpOnly="yes" seq="7"><name>value</name>
///     </cookie></cookies>
///
/// It starts without cookies, and stays as it is when a load fails. An element may hold several pairs, as files
/// written before each cookie had an element of its own do; the oldest element comes first. "seq" is the cookie's
/// `Cookie::getSequence`, which files of earlier releases lack.
class CookieFile {
public:
    static constexpr const char* kRootTag = "cookies";

    CookieFile() { m_root.put_Tag(kRootTag); }

    /// A pair's name, such as ".ASPXAUTH", is a tag in the file though XML takes no such name: it is read back as one.
    void loadText(const char* text);
    void loadFile(const char* path);

    /// Whether the root is that of a cookie file, as a file that another program keeps beside them is not.
    bool hasCookiesRoot() const { return m_root.TagEquals(kRootTag); }

    /// Null when no element is a usable cookie. Only the newest `CookieJar::kMaxCookies` pairs of each domain are read,
    /// and no pair larger than `CookieJar::kMaxCookieBytes`.
    std::unique_ptr<CookieJar> toJar() const;

    /// The cookie with the names of its pairs as the file keeps them, as tags, without those that cannot be tags.
    static Cookie asStored(const Cookie& cookie);

    /// Puts an element for each of the jar's cookies, under the root "cookies", in place of all that the document
    /// held, whatever its root and prologue were: the cookies that a damaged file gave are kept, and the rest of it is
    /// gone.
    void replaceWith(const CookieJar& jar);

    /// In UTF-8, which the document comes to declare.
    StringBuffer toText();

private:
    void load(DataBuffer& data);
    void write(const Cookie& cookie);

    ClsXml m_root;
};

} // namespace Zandrel
