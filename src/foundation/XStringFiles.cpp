#include "base/LogBase.h"
#include "charset/Charset.h"
#include "charset/SystemCodePages.h"
#include "foundation/Conversion.h"
#include "foundation/FileSys.h"
#include "foundation/XString.h"

#include <optional>

namespace Zandrel {
namespace {

/// Nothing for a charset that is known by name but cannot be converted.
std::optional<int> codePageNamed(const XString& name) {
    Charset charset;
    charset.setByName(name.getUtf8());
    const int codePage = charset.getCodePage() == codepage::kNone ? ansiCodePage() : charset.getCodePage();
    if (!EncodingConvert::supports(codePage))
        return std::nullopt;
    return codePage;
}

} // namespace

bool XString::loadTextFile(const XString& path, const XString& charset) {
    const auto codePage = codePageNamed(charset);
    LogNull quiet;
    DataBuffer bytes;
    if (!codePage || !bytes.loadFileX(path, quiet)) {
        clear();
        return false;
    }
    const DataBuffer utf8 = converted(*codePage, codepage::kUtf8, bytes.view());
    setFromUtf8(utf8.text().substr(0, utf8.text().find('\0')));
    return true;
}

bool XString::saveTextFile(const XString& path, const XString& charset) const {
    const auto codePage = codePageNamed(charset);
    LogNull quiet;
    return codePage &&
           FileSys::writeFileX(path, converted(codepage::kUtf8, *codePage, asBytes(utf8View())).view(), quiet);
}

} // namespace Zandrel
