#include "base/Logger.h"
#include "base/StringBuffer.h"

namespace Zandrel {

bool Logger::saveXmlToFile(const char* path) const {
    StringBuffer xml;
    getXml(xml);
    LogNull quiet;
    return xml.saveToFileUtf8(path, quiet);
}

} // namespace Zandrel
