// startup_first_paint: the time from starting the demo's process to its sign-in page painted on
// the offscreen display, against the same for a Qt Widgets hello-world, each a fresh process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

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

void Measure(benchmark::State& state, const char* program)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    try {
        for (auto _ : state) {
            state.SetIterationTime(SecondsToFirstPaint(program));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void StartupSubject(benchmark::State& state)
{
    Measure(state, DEMO_START_PROBE);
    state.counters["target"] = 1.2;
}
void StartupBaseline(benchmark::State& state)
{
    Measure(state, HELLO_START_PROBE);
}

BENCHMARK(StartupSubject)->Name("startup_first_paint/subject")->UseManualTime()->Iterations(15);
BENCHMARK(StartupBaseline)->Name("startup_first_paint/baseline")->UseManualTime()->Iterations(15);

} // namespace
