#include "support/Comparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace Zandrel::bench {
namespace {

/// The sides take turns and each keeps its best round, so that a busy moment does not decide the ratio.
constexpr int kRounds = 3;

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
            const double rate = run.counters.at(inBytes ? "bytes_per_second" : "items_per_second");
            Speed& best = m_best[run.run_name.function_name];
            best = {std::max(best.millionsPerSecond, rate / 1e6), inBytes ? "MB/s" : "M/s"};
        }
    }

    Speed best(const std::string& name) const { return m_best.at(name); }

private:
    std::map<std::string, Speed> m_best;
};

std::vector<std::string> chooseNames(int argc, char** argv) {
    std::vector<std::string> names(argv + 1, argv + argc);
    for (const std::string& name : names)
        require(comparisons().contains(name), "there is no comparison named " + name);
    if (names.empty()) {
        for (const auto& entry : comparisons())
            names.push_back(entry.first);
    }
    return names;
}

void schedule(const std::string& name) {
    const Comparison& comparison = comparisons().at(name);
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark((name + "/ours").c_str(), comparison.ours)->UseRealTime();
        benchmark::RegisterBenchmark((name + "/peer").c_str(), comparison.peer)->UseRealTime();
    }
}

void printRow(const std::string& name, const SpeedRecorder& recorder) {
    const Speed ours = recorder.best(name + "/ours");
    const Speed peer = recorder.best(name + "/peer");
    std::printf("%-18s %#10.5g %-4s  %#10.5g %-4s  %-26s %6.2f\n", name.c_str(), ours.millionsPerSecond, ours.unit,
                peer.millionsPerSecond, peer.unit, comparisons().at(name).peerName,
                ours.millionsPerSecond / peer.millionsPerSecond);
}

} // namespace

Registration::Registration(const Comparison& comparison) {
    comparisons().emplace(comparison.name, comparison);
}

void require(bool holds, std::string_view complaint) {
    if (holds)
        return;
    std::fprintf(stderr, "bench: %.*s\n", static_cast<int>(complaint.size()), complaint.data());
    std::exit(EXIT_FAILURE);
}

} // namespace Zandrel::bench

int main(int argc, char** argv) {
    using namespace Zandrel::bench;

    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> names = chooseNames(argc, argv);
    for (const std::string& name : names)
        schedule(name);

    SpeedRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    std::printf("\n%-18s %10s %-4s  %10s %-4s  %-26s %6s\n", "comparison", "ours", "", "peer", "", "", "ratio");
    for (const std::string& name : names)
        printRow(name, recorder);
}
