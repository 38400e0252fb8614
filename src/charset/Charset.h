#pragma once

namespace Zandrel {

/// A code page with its canonical name. Unset, it is code page 0 with the name "".
class Charset {
public:
    int getCodePage() const { return m_codePage; }

    /// A constant that outlives the object. A few pages can be set by an alias, yet have no name: they give "".
    const char* getName() const;

    /// Compares exactly; null counts as "".
    bool nameEquals(const char* name) const;

    /// Whether the page is 874, 901-999, 20833-21999, 50000 or above, UTF-16, Johab, or an East Asian or Thai
    /// Macintosh page.
    bool matchesCodePageSet() const;

    void clear() { m_codePage = 0; }
    void copyFrom(const Charset& other) { *this = other; }

    /// A page without a canonical name leaves the charset unset.
    void setByCodePage(int codePage);

    /// Takes any alias, or "ansi" or "oem" for the process's pages. An unknown name, "default" and "x-user-defined"
    /// leave the charset unset; null changes nothing.
    void setByName(const char* name);

private:
    int m_codePage = 0;
};

} // namespace Zandrel
