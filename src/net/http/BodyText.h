#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"

namespace Zandrel {

class HttpResponseHeader;

/// A response's body in UTF-8. Its charset is the one that Content-Type names, else that of an HTML page's meta tag
/// outside comments, else that of an XML document's byte-order mark or declaration. An HTML page that names no charset
/// that we convert, unless it is XML, or UTF-8 that neither Content-Type nor a meta tag labels, is read as the HTML
/// converter reads it (`HtmlHelp::readPage`), and a page that says UTF-8 has each ill-formed part as U+FFFD, unless it
/// is a document of XML whose bytes are not UTF-8, which is read in the encoding that it declares; a page of ASCII
/// alone is its own text. Other bodies without a charset that we know stay as they are. An HTML page is read as
/// browsers read it (`HtmlHelp::pageToUtf8`), so one labelled GB2312 or GBK is read in GB18030.
StringBuffer bodyText(const HttpResponseHeader& head, DataBuffer body);

} // namespace Zandrel
