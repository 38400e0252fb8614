#include "SampleProgram.h"

#include "support/Process.h"
#include "support/TestData.h"

#include <sstream>

namespace Zandrel::test {

std::string iconFile(const std::vector<int>& sizes) {
    std::vector<std::string> arguments;
    for (const int size : sizes)
        arguments.push_back(std::to_string(size));
    return outputOf(python(R"(
import struct, sys
sizes = [int(size) for size in sys.argv[1:]]
directory, images = struct.pack('<HHH', 0, 1, len(sizes)), b''
for size in sizes:
    image = struct.pack('<IiiHH', 40, size, 2 * size, 1, 32) + bytes(24) + bytes([size]) * 4 * size * (size + 1)
    directory += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 6 + 16 * len(sizes) + len(images))
    images += image
sys.stdout.buffer.write(directory + images)
)",
                           arguments));
}

std::string buildProgram(const std::string& resourceScript, const std::string& cpu,
                         const std::vector<std::string>& linkOptions) {
    const TempDirectory work;
    const CurrentDirectory inWork(work.path()); // these tools would take a path from the root for an option
    work.write("main.c", "int count = 1; int* place = &count; int start(void) { return *place; }");
    outputOf({"clang", "--target=" + cpu + "-pc-windows-msvc", "-fno-asynchronous-unwind-tables", "-c", "main.c", "-o",
              "main.obj"});

    Command link{"lld-link", "/entry:start", "/subsystem:console", "/nodefaultlib", "/out:main.exe", "main.obj"};
    link.insert(link.end(), linkOptions.begin(), linkOptions.end());
    if (!resourceScript.empty()) {
        work.write("small.ico", iconFile({2}));
        work.write("large.ico", iconFile({4}));
        work.write("main.rc", resourceScript);
        outputOf({"llvm-rc", "/no-preprocess", "main.rc"});
        link.emplace_back("main.res");
    }
    outputOf(link);
    return readFile(work / "main.exe");
}

std::string readobj(const std::string& option, const std::string& path) {
    return outputOf({"llvm-readobj", option, path});
}

std::uint64_t numberIn(const std::string& listing, const std::string& label, const std::string& after) {
    const std::string rest = listing.substr(listing.find(after));
    return std::stoull(rest.substr(rest.find(label + ": ")).substr(label.size() + 1), nullptr, 0);
}

std::ostream& operator<<(std::ostream& out, const ListedResource& resource) {
    return out << resource.path << '=' << toHex(resource.data.substr(0, 40));
}

std::vector<ListedResource> resourcesOf(const std::string& path) {
    constexpr const char* kCondense = R"py(
import re, sys
labels = {}
for line in sys.stdin:
    if node := re.match(r' *(Type|Name|Language): (?:.*\bID (\d+)\)?|(.*)) \[', line):
        labels[node[1]] = node[2] or node[3]
    elif line.strip() == 'Data (':
        print('\n{Type}/{Name}/{Language} '.format(**labels), end='')
    elif row := re.match(r' *[0-9A-F]{4,}: ([0-9A-F ]+)', line):
        print(row[1].lower(), end='')
)py";
    std::istringstream lines(outputOf(python(kCondense), readobj("--coff-resources", path)));
    std::vector<ListedResource> resources;
    for (std::string name, digits; lines >> name && std::getline(lines, digits);)
        resources.push_back({name, fromHex(digits)});
    return resources;
}

std::string resourceAt(const std::string& programPath, const std::string& resourcePath) {
    for (const ListedResource& resource : resourcesOf(programPath)) {
        if (resource.path == resourcePath)
            return resource.data;
    }
    throw std::runtime_error("no resource " + resourcePath);
}

} // namespace Zandrel::test
