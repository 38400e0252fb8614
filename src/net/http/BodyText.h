#pragma once

#include "base/DataBuffer.h"
#include "base/StringBuffer.h"

namespace Zandrel {

class HttpResponseHeader;

/// A response's body in UTF-8, read by what the body is. An XML document (one that begins with a byte-order mark or
/// its declaration, whatever its media type) is read by its mark, else in the charset that Content-Type names, else as
/// it declares; under a label of UTF-8 or US-ASCII, bytes that are not UTF-8 are read as it declares. An HTML page
/// (`text/html`) is read as browsers read a page (`HtmlHelp::readPage`); one that begins as XML is a page too where
/// its meta tag, and no charset of Content-Type that we convert, labels it. Other text is read in the charset that
/// Content-Type names, else in UTF-8 where it is UTF-8, else in windows-1252. What is still ill-formed UTF-8 after
/// that is U+FFFD.
StringBuffer bodyText(const HttpResponseHeader& head, DataBuffer body);

enum class BodyKind { XmlDocument, Page, OtherText };

/// What `bodyText` reads the body as.
BodyKind bodyKindOf(const HttpResponseHeader& head, const DataBuffer& body);

} // namespace Zandrel
