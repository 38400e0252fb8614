/*
 * Builds test pages by passing them to a Python script as arguments and reading its hex output
 * back into bytes.
 */
#include "support/WrittenPages.h"

#include "support/Process.h"
#include "support/TestData.h"

#include <sstream>

namespace Zandrel::test {

std::vector<WrittenPage> writtenPages(const std::vector<PageToWrite>& pages) {
    // iconv writes what Python's codecs do not, such as the euro sign of page 936 as its single byte 0x80.
    const char* writer = R"(
import subprocess, sys
def iconv(data, source, target):
    return subprocess.run(['iconv', '-f', source, '-t', target], input=data, capture_output=True, check=True).stdout
arguments = sys.argv[1:]
for head, text, charset in zip(arguments[0::3], arguments[1::3], arguments[2::3]):
    python = charset.islower()
    written = text.encode(charset) if python else iconv(text.encode(), 'UTF-8', charset)
    read = written.decode(charset) if python else iconv(written, charset, 'UTF-8').decode()
    print((head.encode() + written).hex(), read.encode().hex()))";
    // Three arguments per page, in the order in which the script picks them out again with a
    // stride of three.
    std::vector<std::string> arguments;
    for (const PageToWrite& page : pages)
        arguments.insert(arguments.end(), {page.head, page.text, page.charset});
    // Hex keeps line breaks and blanks inside a page from being taken for the ends of fields.
    std::istringstream lines(outputOf(python(writer, arguments)));
    std::vector<WrittenPage> written;
    for (std::string bytes, text; lines >> bytes >> text;)
        written.push_back({fromHex(bytes), fromHex(text)});
    // An empty text prints as nothing, so >> takes the next word in its place; the pairs then run
    // short and this throws.
    if (written.size() != pages.size())
        throw std::runtime_error("The writer of pages gave " + std::to_string(written.size()) + " of them.");
    return written;
}

} // namespace Zandrel::test
