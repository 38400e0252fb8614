#pragma once

#include <string>
#include <vector>

namespace Zandrel::test {

/// What a page is made of: a head of ASCII, then a text that another program writes in a charset.
struct PageToWrite {
    std::string head;
    std::string text;    ///< UTF-8
    std::string charset; ///< a codec of Python's in lower case, or a name of iconv's in capitals ("CP936")
};

struct WrittenPage {
    std::string bytes; ///< the head and the written text
    std::string text;  ///< the text as the writer reads it back, in UTF-8
};

/// Has Python, or iconv, write each page's text in its charset, and read it back.
std::vector<WrittenPage> writtenPages(const std::vector<PageToWrite>& pages);

} // namespace Zandrel::test
