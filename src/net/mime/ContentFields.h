#pragma once

#include "charset/Charset.h"

#include <string>
#include <string_view>

// The values of the content fields, taken apart. In parsing, an unquoted parameter loses its blanks,
// one whose quote is never closed is empty, and the last of a name wins. A parameter that is written only in its
// extended or continued form is read from that (see "net/mime/ExtendedParameters.h").
namespace Zandrel {

struct ContentType {
    /// All but `name` and `boundary` come out in lower case. Other parameters are ignored.
    static ContentType parse(const char* value);

    /// Drops CR, LF and `"` from the parameters that `toFieldValue` quotes.
    void makeQuotable();

    /// Folded, and without the parameters that are empty. `flowed` concerns text/plain only.
    std::string toFieldValue(bool flowed) const;

    std::string mediaType{};
    std::string name{};
    std::string protocol{};
    std::string micalg{};
    Charset charset{};
    std::string boundary{};
    std::string smimeType{};
    std::string typeParam{}; ///< the parameter "type", of multipart/related
};

struct ContentDisposition {
    /// `type` comes out in lower case, and each run of white space in `filename` as one blank.
    static ContentDisposition parse(const char* value);

    /// Drops CR, LF and `"` from the file name.
    std::string toFieldValue() const;

    std::string type;
    std::string filename;
};

/// `None` stands for "7bit", "8bit" and whatever is not known.
enum class TransferEncoding { None, Binary, Base64, QuotedPrintable };

TransferEncoding transferEncodingOf(const char* name);

} // namespace Zandrel
