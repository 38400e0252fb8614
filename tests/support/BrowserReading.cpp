/*
 * Hands pages to a Python script as pairs of arguments, label then page, and reads back one line
 * of hex for each page. Hex carries NULs and line breaks unharmed through both the command line
 * and the line-based answer.
 */
#include "support/BrowserReading.h"

#include "support/Process.h"
#include "support/TestData.h"

#include <sstream>

namespace Zandrel::test {

namespace {

constexpr const char* kBrowser = R"(
import sys, html5lib
args = sys.argv[1:]
for transport, page in zip(args[::2], args[1::2]):
    data = bytes.fromhex(page)
    try:
        likely = data.decode('utf-8') and 'utf-8'
    except UnicodeDecodeError:
        likely = None
    document = html5lib.parse(data, transport_encoding=transport or None, likely_encoding=likely)
    print(''.join(document.find('.//{http://www.w3.org/1999/xhtml}body').itertext()).encode().hex())
)";

} // namespace

std::vector<std::string> browserBodyTexts(const std::vector<std::pair<std::string, std::string>>& labelledPages) {
    std::vector<std::string> arguments;
    for (const auto& [label, page] : labelledPages)
        arguments.insert(arguments.end(), {label, toHex(page)});
    std::istringstream lines(outputOf(python(kBrowser, arguments)));
    std::vector<std::string> texts;
    // A body without text still prints an empty line, so the results keep step with the pages.
    for (std::string text; std::getline(lines, text);)
        texts.push_back(std::move(text));
    return texts;
}

} // namespace Zandrel::test
