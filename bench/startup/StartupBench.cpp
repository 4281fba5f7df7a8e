// startup_first_paint: the time from starting the demo's process to its sign-in page painted on
// the offscreen display, against the same page written by hand on Qt Widgets: fresh processes,
// by turns. Each side reports the median of its starts: on a shared machine the fastest start
// is a rare lucky one (a third faster than the usual), while the median of starts made by turns
// moves little from run to run and falls on both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Starts `program` and returns the seconds until it reports its first paint; waits for it to
/// end. Throws when it cannot start or ends without reporting.
double SecondsToFirstPaint(const char* program)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        throw std::runtime_error("no pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* arguments[] = { const_cast<char*>(program), nullptr };
    pid_t child = 0;
    auto start = std::chrono::steady_clock::now();
    int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char first = 0;
    bool reported = spawned == 0 && read(pipeEnds[0], &first, 1) == 1;
    auto painted = std::chrono::steady_clock::now();
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0) {
        waitpid(child, &status, 0);
    }
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(std::string(program) + " did not report its first paint");
    }
    return std::chrono::duration<double>(painted - start).count();
}

/// Start times of the demo and of the hand-written page, started by turns: a change in the
/// machine's load while the rounds run falls on both alike.
struct StartTimes {
    std::vector<double> Demo;
    std::vector<double> ByHand;
};

constexpr int Rounds = 40;

const StartTimes& MeasuredStarts()
{
    static const StartTimes times = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartTimes measured;
        for (int round = 0; round < Rounds; ++round) {
            measured.Demo.push_back(SecondsToFirstPaint(DEMO_START_PROBE));
            measured.ByHand.push_back(SecondsToFirstPaint(QT_SIGN_IN_PROBE));
        }
        return measured;
    }();
    return times;
}

double Median(std::vector<double> seconds)
{
    auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    return *middle;
}

void Report(benchmark::State& state, const std::vector<double> StartTimes::*side)
{
    try {
        double median = Median(MeasuredStarts().*side);
        for (auto _ : state) {
            state.SetIterationTime(median);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void StartupSubject(benchmark::State& state)
{
    Report(state, &StartTimes::Demo);
    state.counters["target"] = 1.1;
}
void StartupBaseline(benchmark::State& state)
{
    Report(state, &StartTimes::ByHand);
}

BENCHMARK(StartupSubject)->Name("startup_first_paint/subject")->UseManualTime()->Iterations(1);
BENCHMARK(StartupBaseline)->Name("startup_first_paint/baseline")->UseManualTime()->Iterations(1);

} // namespace
