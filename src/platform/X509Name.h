#pragma once

#include <string>
#include <vector>

namespace Zandrel::platform {

enum class NameForm {
    Simple, ///< `Ann, "Smith, Ltd"`
    Oid,    ///< `2.5.4.3=Ann, 2.5.4.10="Smith, Ltd"`
    X500,   ///< `CN=Ann, O="Smith, Ltd"`; an attribute other than CN, E, O, OU, L, ST and C is "OID." and its number
};

/// The name of a certificate's subject or issuer.
struct X509Name {
    struct Attribute {
        std::string oid;
        std::string value;          ///< UTF-8, or "#" and hexadecimal digits for a value that is no text
        bool joinsPrevious = false; ///< whether both belong to one element
    };

    std::string der;
    std::vector<Attribute> attributes; ///< in their encoded order

    /// The elements joined by ", ", and the attributes of one element by " + ". A value that holds a separator or a
    /// quote, or has a blank at an end, stands in quotes, with its own quotes doubled. A NUL is written `\00`.
    std::string text(NameForm form) const;
};

} // namespace Zandrel::platform
