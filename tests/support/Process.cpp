/*
 * Runs other programs with their standard streams tied to files in a temporary directory. The
 * constructor writes the input, creates two empty output files and spawns the program; output and
 * errors read those files at any moment, even while it runs. wait sets m_id back to 0, which tells
 * the destructor that there is nothing left to stop. run and outputOf wrap this for programs that
 * end by themselves.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

namespace Zandrel::test {

Process::Process(const Command& command, std::string_view input) {
    // Files instead of pipes: neither side can block on the other, whatever the amount of data.
    const std::string streams[] = {m_streams.write("in", input), m_streams.write("out", ""),
                                   m_streams.write("err", "")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams[0].c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams[1].c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams[2].c_str(), O_WRONLY, 0);

    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    // The error comes back as the result, not in errno, so it survives the clean-up that follows.
    const int error = posix_spawnp(&m_id, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "cannot start " + command[0]);
}

Process::~Process() {
    if (m_id == 0)
        return;
    kill(m_id, SIGTERM);
    wait();
}

int Process::wait() {
    int status = 0;
    while (waitpid(m_id, &status, 0) < 0 && errno == EINTR) {
    }
    // Once the child is reaped, the system may give its id to another process; the 0 keeps the
    // destructor from signalling that one.
    m_id = 0;
    // A program ended by SIGTERM, which is signal 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Process::output() const {
    return readFile(m_streams / "out");
}

std::string Process::errors() const {
    return readFile(m_streams / "err");
}

std::string Process::awaitLine(std::string_view mark) const {
    constexpr int kPolls = 6000;
    for (int poll = 0; poll < kPolls; ++poll) {
        for (const std::string& text : {output(), errors()}) {
            const std::size_t at = text.find(mark);
            // Without the mark, at is npos and this search fails too. A line counts only once its
            // line feed has come: with the mark "port ", an unfinished "port 80" makes the loop
            // wait, and the full line "port 8080" gives "8080".
            if (const std::size_t end = text.find('\n', at); end != std::string::npos)
                return text.substr(at, end - at).substr(mark.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("no line with \"" + std::string(mark) + "\" came: " + output() + errors());
}

RunResult run(const Command& command, std::string_view input) {
    Process process(command, input);
    const int status = process.wait();
    return {status, process.output(), process.errors()};
}

std::string outputOf(const Command& command, std::string_view input) {
    RunResult result = run(command, input);
    if (result.status != 0)
        throw std::runtime_error(command[0] + " exited with " + std::to_string(result.status) + ": " + result.errors);
    // A plain return would copy here, because it moves only a whole local object and not a member
    // of one.
    return std::move(result.output);
}

Command python(std::string source, const std::vector<std::string>& arguments) {
    Command command = {VELMORA_PYTHON, "-X", "utf8", "-c", std::move(source)};
    // Whatever follows the source reaches the Python program as sys.argv[1] onwards.
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

} // namespace Zandrel::test
