#pragma once

#include "support/Files.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zandrel::test {

/// A program, looked up in PATH, and its arguments. No shell is involved.
using Command = std::vector<std::string>;

/// A peer program that runs beside the test and is stopped by its process id when the object goes.
class Process {
public:
    /// Throws when the program cannot be started, so a missing peer fails the test.
    explicit Process(const Command& command, std::string_view input = {});
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    /// Waits for the program's end and gives its exit status, or 128 plus the signal that ended it.
    int wait();

    /// What the program has written so far.
    std::string output() const;
    std::string errors() const;

    /// Waits until the program writes a line with `mark` to either stream, and gives the rest of that line. Throws
    /// when that takes a minute.
    std::string awaitLine(std::string_view mark) const;

private:
    TempDirectory m_streams;
    int m_id = 0;
};

struct RunResult {
    int status;
    std::string output;
    std::string errors;
};

RunResult run(const Command& command, std::string_view input = {});

/// The standard output of a program. Throws, with its standard error, unless it exits with 0.
std::string outputOf(const Command& command, std::string_view input = {});

/// The command that runs the Python program `source`.
Command python(std::string source, const std::vector<std::string>& arguments = {});

} // namespace Zandrel::test
