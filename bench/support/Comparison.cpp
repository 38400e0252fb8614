/*
 * Runs the registered comparisons and prints a table of ours against the peer's. Registration
 * objects fill two maps before main starts, one for speed and one for memory. Speed comparisons
 * run in this process through the benchmark library, with a reporter that keeps the best result of
 * each side. For memory, the program starts itself again for each side, and the child sends its
 * peak back through a pipe. The table comes last, once both kinds have been measured.
 */
#include "support/Comparison.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Zandrel::bench {
namespace {

/// The sides take turns and each keeps its best round, so that a busy moment does not decide the ratio.
constexpr int kRounds = 3;

// A static inside a function is made on first use. Registrations in other source files run before
// main in no fixed order, so a plain global map might not exist yet when they reach it.
std::map<std::string, Comparison>& comparisons() {
    static std::map<std::string, Comparison> byName;
    return byName;
}

struct Speed {
    double millionsPerSecond = 0;
    const char* unit = "";
};

/// Prints the runs as usual and remembers the best speed under each name.
class SpeedRecorder : public benchmark::ConsoleReporter {
public:
    SpeedRecorder() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool inBytes = run.counters.contains("bytes_per_second");
            // A side must have set bytes or items processed, as `at` throws when neither counter
            // is there.
            const double rate = run.counters.at(inBytes ? "bytes_per_second" : "items_per_second");
            // The function name is the registered one, such as "xml-load/ours", without the suffix
            // that real time adds to the printed name. All rounds of a side therefore meet under
            // one key, and printRow can look it up.
            Speed& best = m_best[run.run_name.function_name];
            best = {std::max(best.millionsPerSecond, rate / 1e6), inBytes ? "MB/s" : "M/s"};
        }
    }

    Speed best(const std::string& name) const { return m_best.at(name); }

private:
    std::map<std::string, Speed> m_best;
};

std::map<std::string, MemoryComparison>& memoryComparisons() {
    static std::map<std::string, MemoryComparison> byName;
    return byName;
}

/// The first argument that makes the program a child that runs one side of a memory comparison.
constexpr std::string_view kSideFlag = "--memory-side";

struct Names {
    std::vector<std::string> speed;
    std::vector<std::string> memory;
};

// Expects the arguments that the benchmark library has left after taking out its own flags.
// Without names, both maps are taken whole, in alphabetical order. A given name that is in both
// maps counts as a speed comparison.
Names chooseNames(int argc, char** argv) {
    Names names;
    for (const std::string& name : std::vector<std::string>(argv + 1, argv + argc)) {
        require(comparisons().contains(name) || memoryComparisons().contains(name),
                "there is no comparison named " + name);
        (comparisons().contains(name) ? names.speed : names.memory).push_back(name);
    }
    if (argc <= 1) {
        for (const auto& entry : comparisons())
            names.speed.push_back(entry.first);
        for (const auto& entry : memoryComparisons())
            names.memory.push_back(entry.first);
    }
    return names;
}

/// Runs one side in a process of its own: this program again, with the side named. Gives its peak in megabytes, as
/// the side reports it. The kernel's account of a child's peak (`ru_maxrss`) would not do: it starts from the memory
/// of this process at the fork, which a run of other comparisons has made large.
double peakOfSide(const std::string& name, const char* side, const std::string& path) {
    std::array<int, 2> pipeEnds{};
    require(pipe(pipeEnds.data()) == 0, "cannot make a pipe");
    const pid_t child = fork();
    require(child >= 0, "cannot start a process");
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        // On success this does not return: the same program starts afresh and main finds the flag
        // first. The peak must be the first thing that the child prints, because the parent reads
        // the number from the start of the output.
        execl("/proc/self/exe", "velmora_bench", kSideFlag.data(), name.c_str(), side, path.c_str(), nullptr);
        // Reached if execl fails. Unlike exit, _exit does not flush the output buffers copied from
        // the parent, which would print their content twice.
        _exit(EXIT_FAILURE);
    }
    // The parent has to give up its copy of the writing end, or read would never see the end of
    // the output and the loop below would hang.
    close(pipeEnds[1]);
    std::string report;
    std::array<char, 64> piece{};
    for (ssize_t got = 0; (got = read(pipeEnds[0], piece.data(), piece.size())) > 0;)
        report.append(piece.data(), static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the reading, so a child that fills the pipe is not stuck while the
    // parent waits for it.
    require(waitpid(child, &status, 0) == child, "cannot wait for a process");
    require(WIFEXITED(status) && WEXITSTATUS(status) == 0, name + "/" + side + " failed");
    constexpr double kKilobytesPerMegabyte = 1024;
    // A report of "51200" gives 50 MB; strtod stops at the line break.
    return std::strtod(report.c_str(), nullptr) / kKilobytesPerMegabyte;
}

/// The peak of this process's memory in kilobytes, which the kernel keeps as "VmHWM".
long ownPeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line looks like "VmHWM:   51200 kB": strtol skips the blanks before the number and
        // stops at the unit.
        if (line.starts_with("VmHWM:"))
            return std::strtol(line.c_str() + std::string_view("VmHWM:").size(), nullptr, 10);
    }
    require(false, "the kernel tells no peak of memory");
    return 0;
}

/// Peaks are steady from run to run; the least of a few is kept all the same.
std::pair<double, double> measurePeaks(const std::string& name) {
    const MemoryComparison& comparison = memoryComparisons().at(name);
    std::string path = (std::filesystem::temp_directory_path() / "velmora_bench_XXXXXX").string();
    // Creates the file and writes its final name over the X's in `path`, so the string must be
    // writable and is used from here on.
    const int descriptor = mkstemp(path.data());
    require(descriptor >= 0, "cannot create a file for " + name);
    close(descriptor);
    {
        std::ofstream file(path, std::ios::binary);
        // The input is made in this process and passed on as a file, so that building it adds
        // nothing to the peak of either side. The block closes the file, and so flushes it, before
        // a child reads it.
        file << comparison.input();
        require(file.good(), "cannot write the file for " + name);
    }
    double ours = 0;
    double peer = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double oursNow = peakOfSide(name, "ours", path);
        const double peerNow = peakOfSide(name, "peer", path);
        // The first round is taken as it is, since the starting 0 would win every comparison for
        // the least.
        ours = round == 0 ? oursNow : std::min(ours, oursNow);
        peer = round == 0 ? peerNow : std::min(peer, peerNow);
    }
    unlink(path.c_str());
    return {ours, peer};
}

int runSide(int argc, char** argv) {
    // The five are the program, the flag, the name, the side and the file, as peakOfSide passes
    // them.
    require(argc == 5, "a side is run as: --memory-side NAME ours|peer FILE");
    const auto found = memoryComparisons().find(argv[2]);
    require(found != memoryComparisons().end(), std::string("there is no memory comparison named ") + argv[2]);
    // Any word other than "ours" runs the peer. The peak is read after the side has returned, so
    // it covers all of its work.
    const std::string_view side = argv[3];
    (side == "ours" ? found->second.ours : found->second.peer)(argv[4]);
    std::printf("%ld\n", ownPeakKilobytes());
    return EXIT_SUCCESS;
}

void schedule(const std::string& name) {
    const Comparison& comparison = comparisons().at(name);
    for (int round = 0; round < kRounds; ++round) {
        // Real time is needed because some peers work in child processes, whose processor time
        // would not show up in this one's.
        benchmark::RegisterBenchmark((name + "/ours").c_str(), comparison.ours)->UseRealTime();
        benchmark::RegisterBenchmark((name + "/peer").c_str(), comparison.peer)->UseRealTime();
    }
}

void printRow(const std::string& name, const SpeedRecorder& recorder) {
    const Speed ours = recorder.best(name + "/ours");
    const Speed peer = recorder.best(name + "/peer");
    // Speeds are better when higher, so ours is divided by the peer's: 300 MB/s against 200 gives
    // 1.50. The # keeps trailing zeros, so 250 is printed as 250.00.
    std::printf("%-18s %#10.5g %-4s  %#10.5g %-4s  %-26s %6.2f\n", name.c_str(), ours.millionsPerSecond, ours.unit,
                peer.millionsPerSecond, peer.unit, comparisons().at(name).peerName,
                ours.millionsPerSecond / peer.millionsPerSecond);
}

void printMemoryRow(const std::string& name, std::pair<double, double> peaks) {
    // Here less is better and the division is turned round: 40 MB for us against 80 for the peer
    // gives 2.00.
    std::printf("%-18s %#10.5g %-4s  %#10.5g %-4s  %-26s %6.2f\n", name.c_str(), peaks.first, "MB", peaks.second, "MB",
                memoryComparisons().at(name).peerName, peaks.second / peaks.first);
}

} // namespace

Registration::Registration(const Comparison& comparison) {
    // A name that is already taken keeps its first comparison, as emplace does not replace an
    // entry.
    comparisons().emplace(comparison.name, comparison);
}

MemoryRegistration::MemoryRegistration(const MemoryComparison& comparison) {
    memoryComparisons().emplace(comparison.name, comparison);
}

void require(bool holds, std::string_view complaint) {
    if (holds)
        return;
    // A string_view need not end in a NUL, hence the explicit length.
    std::fprintf(stderr, "bench: %.*s\n", static_cast<int>(complaint.size()), complaint.data());
    std::exit(EXIT_FAILURE);
}

} // namespace Zandrel::bench

int main(int argc, char** argv) {
    using namespace Zandrel::bench;

    // Has to come before Initialize and chooseNames, which know nothing of the flag; a child runs
    // its one side and leaves.
    if (argc > 1 && argv[1] == kSideFlag)
        return runSide(argc, argv);

    benchmark::Initialize(&argc, argv);
    const Names names = chooseNames(argc, argv);
    for (const std::string& name : names.speed)
        schedule(name);

    SpeedRecorder recorder;
    // With memory comparisons alone nothing has been registered, so the library is not started.
    if (!names.speed.empty())
        benchmark::RunSpecifiedBenchmarks(&recorder);
    std::map<std::string, std::pair<double, double>> peaks;
    for (const std::string& name : names.memory)
        peaks[name] = measurePeaks(name);

    std::printf("\n%-18s %10s %-4s  %10s %-4s  %-26s %6s\n", "comparison", "ours", "", "peer", "", "", "ratio");
    for (const std::string& name : names.speed)
        printRow(name, recorder);
    for (const std::string& name : names.memory)
        printMemoryRow(name, peaks[name]);
}
