#pragma once

#include "xml/ClsXml.h"

#include <memory>

namespace Zandrel {

class Cookie;
class CookieJar;

/// The document that holds the cookies of one registrable domain:
///
///     <cookies><cookie key="domain,path" v="0" secure="yes"><name>value</name></cookie></cookies>
///
/// It starts without cookies, and stays as it is when a load fails.
class CookieFile {
public:
    CookieFile() { m_root.put_Tag("cookies"); }

    void loadText(const char* text) { static_cast<void>(m_root.LoadXml(text)); }
    void loadFile(const char* path) { static_cast<void>(m_root.LoadXmlFile(path)); }

    /// Null when no element is a usable cookie.
    std::unique_ptr<CookieJar> toJar() const;

    /// Updates the element of the cookie's domain and path, or adds one. What the cookie does not mention stays.
    void store(const Cookie& cookie);

    /// In UTF-8, which the document comes to declare.
    StringBuffer toText();

private:
    std::unique_ptr<ClsXml> elementFor(const Cookie& cookie);

    ClsXml m_root;
};

} // namespace Zandrel
