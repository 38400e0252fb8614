#include "base/DataBuffer.h"
#include "base/LogBase.h"
#include "base/StringBuffer.h"
#include "base/ZandrelBzip2.h"

namespace Zandrel {

bool ZandrelBzip2::compressFileToSource(const char* source, const char* target) {
    constexpr std::size_t kDigitsPerLine = 80;

    LogNull quiet;
    DataBuffer bytes;
    if (!bytes.loadFileAnsi(source, quiet) || !compressBuffer(bytes, bytes))
        return false;
    StringBuffer digits;
    bytes.toHexString(digits);

    StringBuffer program("\tStringBuffer sb;\r\n");
    for (std::size_t at = 0; at < digits.getSize(); at += kDigitsPerLine) {
        program.append("\tsb.append(\"");
        program.append(digits.view().substr(at, kDigitsPerLine));
        program.append("\");\r\n");
    }
    return program.saveToFileAnsi(target, quiet);
}

} // namespace Zandrel
