// startup_first_paint: the time from starting the demo's process to its sign-in page painted on
// the offscreen display, against the same page written by hand on Qt Widgets: fresh processes,
// by turns. Each start is a repetition of its own and bench/ratios keeps each side's fastest,
// so a start that lands beside a busy neighbour on a shared machine does not count.
#include <benchmark/benchmark.h>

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

constexpr int Rounds = 15;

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

/// Reports the next start of one side: one start per repetition.
void Report(benchmark::State& state, const std::vector<double> StartTimes::*side, std::size_t& next)
{
    try {
        const std::vector<double>& seconds = MeasuredStarts().*side;
        for (auto _ : state) {
            state.SetIterationTime(seconds.at(next++ % seconds.size()));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void StartupSubject(benchmark::State& state)
{
    static std::size_t next = 0;
    Report(state, &StartTimes::Demo, next);
    state.counters["target"] = 1.2;
}
void StartupBaseline(benchmark::State& state)
{
    static std::size_t next = 0;
    Report(state, &StartTimes::ByHand, next);
}

BENCHMARK(StartupSubject)
    ->Name("startup_first_paint/subject")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(Rounds);
BENCHMARK(StartupBaseline)
    ->Name("startup_first_paint/baseline")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(Rounds);

} // namespace
