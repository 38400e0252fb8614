#pragma once

#include <string>

namespace Zandrel::test {

/// The path of the program that was built from `examples/NAME.cpp`.
inline std::string exampleProgram(const std::string& name) {
    return VELMORA_BUILD_DIR "/examples/" + name;
}

} // namespace Zandrel::test
