#pragma once

#include <string>
#include <vector>

namespace Zandrel {

/// One parameter of a header field as it is written: the name in lower case, the value without its quotes.
struct FieldParameter {
    std::string name;
    std::string value;
};

/// Reads the extended and continued forms of parameters (RFC 2231) that stand in `written`: `name*=charset'lang'text`,
/// `name*0=`, `name*1*=` and so on. The pieces of each such parameter are joined in the order of their numbers, those
/// marked with `*` lose their percent escapes, and the bytes are converted to UTF-8 from the charset that the first
/// piece names, as far as that charset reads them, even where the conversion reports a loss (bytes in a charset that is
/// not known, not named, or not converted at all, stay as they are). The result holds the joined parameter under its
/// plain name, in the place of its first piece. A parameter that is also written in its plain form keeps that form, and
/// its other forms are dropped. All other parameters are passed on as they are, in their order.
std::vector<FieldParameter> joinExtendedParameters(std::vector<FieldParameter> written);

} // namespace Zandrel
