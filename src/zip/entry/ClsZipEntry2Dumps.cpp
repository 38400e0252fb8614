// The listings of records that serve debugging.

#include "platform/FileOperations.h"
#include "zip/entry/ClsZipEntry2.h"

#include <cstdio>
#include <type_traits>

namespace Zandrel {
namespace {

template <class Header>
void dump(const char* rule, const char* name, const Header& header) {
    const platform::Stream file = platform::openStream("dentLog.txt", "a");
    if (!file)
        return;
    const auto line = [&](const char* label, std::uint32_t value) {
        std::fprintf(file.get(), "%s: %u\n", label, value);
    };
    const auto hexLine = [&](const char* label, std::uint32_t value) {
        std::fprintf(file.get(), "%s: %x\n", label, value);
    };

    std::fprintf(file.get(), "%s\n[%s]\n", rule, name ? name : "");
    line("bitFlags", header.flags);
    hexLine("crc32", header.crc);
    line("compressedSize", header.compressedSize);
    line("uncompressedSize", header.uncompressedSize);
    line("fileNameLen", header.nameSize);
    line("extraFieldLen", header.extraSize);
    if constexpr (std::is_same_v<Header, ZipCentralRecord>) {
        hexLine("internalFileAttr", header.internalAttributes);
        hexLine("externalFileAttr", header.externalAttributes);
        line("relativeOffset", header.localHeaderOffset);
    }
    line("compressionMethod", header.method);
    std::fprintf(file.get(), "%s\n", rule);
}

} // namespace

void ClsZipEntry2::dumpLocalHeader(const char* entryName, const ZipLocalHeader& header) {
    dump("****", entryName, header);
}

void ClsZipEntry2::dumpCentralRecord(const char* entryName, const ZipCentralRecord& record) {
    dump("----", entryName, record);
}

} // namespace Zandrel
