#pragma once

#include "xml/ClsXml.h"

#include <memory>

namespace Zandrel {

class Cookie;
class CookieJar;

/// The document that holds the cookies of one registrable domain:
///
///     <cookies><cookie key="domain,path" v="0" secure="yes" hostOnly="yes"><name>value</name></cookie></cookies>
///
/// It starts without cookies, and stays as it is when a load fails. An element may hold several pairs, as files
/// written before each cookie had an element of its own do; the oldest element comes first.
class CookieFile {
public:
    CookieFile() { m_root.put_Tag("cookies"); }

    void loadText(const char* text) { static_cast<void>(m_root.LoadXml(text)); }
    void loadFile(const char* path) { static_cast<void>(m_root.LoadXmlFile(path)); }

    /// Null when no element is a usable cookie. Only the newest `CookieJar::kMaxCookies` pairs are read, and no pair
    /// larger than `CookieJar::kMaxCookieBytes`.
    std::unique_ptr<CookieJar> toJar() const;

    /// The cookie with the names of its pairs as the file keeps them, as tags, without those that cannot be tags.
    static Cookie asStored(const Cookie& cookie);

    /// Puts an element for each of the jar's cookies in place of all that the document held.
    void replaceWith(const CookieJar& jar);

    /// In UTF-8, which the document comes to declare.
    StringBuffer toText();

private:
    void write(const Cookie& cookie);

    ClsXml m_root;
};

} // namespace Zandrel
