#pragma once

#include "support/Process.h"

#include <map>

namespace Zandrel::test {

/// The archive of `files` that bsdtar writes to a pipe, where it pads its output with zero bytes to whole blocks.
inline std::string bsdtarZip(const std::map<std::string, std::string>& files) {
    const TempDirectory directory;
    Command command = {"sh", "-c", "cd \"$0\" && bsdtar -cf - --format zip \"$@\" | cat", directory.path()};
    for (const auto& [name, data] : files)
        command.push_back(directory.write(name, data).substr(directory.path().size() + 1));
    return outputOf(command);
}

/// The bytes of the zip program, a real executable that holds a local header signature among its strings.
inline std::string zipProgram() {
    std::string path = outputOf({"sh", "-c", "command -v zip"});
    path.pop_back();
    return readFile(path);
}

} // namespace Zandrel::test
