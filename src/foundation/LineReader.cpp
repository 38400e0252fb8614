#include "foundation/LineReader.h"

#include "foundation/XString.h"

namespace Zandrel {
namespace {

constexpr std::size_t kChunkSize = 16 * 1024;

} // namespace

LineReader::LineReader(const char* ansiPath)
    : m_file(platform::File::open(XString::fromAnsi(ansiPath).utf8View(), platform::File::Mode::Read)) {}

bool LineReader::forEachLine(const std::function<void(StringBuffer&)>& visit) {
    StringBuffer line;
    const auto endLine = [&] {
        line.trimWhitespace();
        visit(line);
        line.clear();
    };

    std::uint8_t chunk[kChunkSize];
    while (const auto count = m_file.read(chunk)) {
        std::string_view rest = asText({chunk, *count});
        for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            line.append(rest.substr(0, end));
            endLine();
            rest.remove_prefix(end + 1);
        }
        line.append(rest);
        if (*count == kChunkSize)
            continue;
        if (!line.empty())
            endLine();
        return true;
    }
    return false;
}

} // namespace Zandrel
