#include "base/StringBuffer.h"
#include "clients/feeds/ClsRss.h"
#include "xml/ClsXml.h"

#include <cstdio>

// ClsRss reaches the HTTP client, so this links only if the package brings the core's own dependencies along.
int main() {
    Zandrel::ClsXml item;
    Zandrel::ClsRss::PutStr(item, "title", "caf&#233;");
    Zandrel::StringBuffer title;
    Zandrel::ClsRss::GetStr(item, "title", title);
    std::puts(title.getString());
}
