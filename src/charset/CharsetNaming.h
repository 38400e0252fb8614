#pragma once

namespace Zandrel {

class StringBuffer;

/// Maps the charset names of HTTP, MIME, XML and HTML to code-page numbers and back.
/// That a page has a name does not mean that text can be converted to or from it.
class CharsetNaming {
public:
    /// Ignores case and surrounding whitespace, and reads "_" as "-". Knows the labels that browsers use for the pages
    /// that we convert, and "cpNNN" and "windows-NNN" for each of those pages. 0 for a null or unknown name.
    static int charsetNameToCodePage(const char* name);

    /// The page in which a browser reads a web page that bears this label, by the labels of the WHATWG Encoding
    /// Standard, which ignore case and surrounding whitespace. They differ from `charsetNameToCodePage`, which keeps
    /// the meaning that messages and XML give a name: in a page "iso-8859-1", "latin1" and "us-ascii" name 1252,
    /// "iso-8859-9" 1254, the labels of GB2312 and GBK GB18030, and "utf-7" or any other name outside the standard
    /// nothing (0).
    static int htmlCharsetToCodePage(const char* name);

    static bool isKnownCharsetName(const char* name);

    /// Whether the name is one of ISO 8859-1, -9 or -11 (TIS-620 among them) that a Windows page reads: "l1" and
    /// "iso88591" name 1252, "l5" 1254, and "tis-620" 874, as browsers read them. Those pages' bytes 0x80 to 0x9F are
    /// characters that the standard leaves to the C1 controls, as other readers of the name take them.
    static bool isIsoNameOfWindowsPage(const char* name);

    /// Whether the name is TIS-620's, which is ISO 8859-11 without the no-break space at 0xA0.
    static bool isTis620Name(const char* name);

    /// The lower-case name that the library writes for a page, as a constant; "" when it has none.
    static const char* canonicalName(int codePage);

    /// Replaces `out` with the canonical name. False, with `out` empty, when the page has none.
    static bool codePageToCharsetName(int codePage, StringBuffer& out);
    static bool getAnsiCharsetName(StringBuffer& out);
};

} // namespace Zandrel
