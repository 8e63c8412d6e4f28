// Start-up time of rorudo-sim: from spawning `rorudo-sim serve` to its "ready" line, i.e. until every
// device socket listens. Each iteration also stops the server (SIGTERM, wait) outside the timing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Result of one start: pid stays -1 when the pipe or the spawn failed, and ready tells whether the
// "ready" line arrived.
struct Started {
    pid_t pid = -1;
    bool ready = false;
};

// Spawns serve with stdout redirected into a pipe and reads until "ready\n" appears, the pipe
// ends, or five seconds pass with no output; the text is accumulated because the line can arrive
// split across reads.
Started startAndWait(const std::string& dir, const std::string& scenario) {
    std::vector<std::string> words = {RORUDO_SIM_BINARY, "serve", "--dir", dir};
    if (!scenario.empty()) words.insert(words.end(), {"--scenario", scenario});
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child keeps only the dup2 copy as its stdout; closing both pipe ends there, and the
    // write end here, lets read see end of file once the server's stdout closes.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    Started started;
    if (posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string seen;
    while (started.pid > 0 && seen.find("ready\n") == std::string::npos) {
        pollfd entry{out[0], POLLIN, 0};
        if (poll(&entry, 1, 5000) <= 0) break;
        char buffer[64];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    started.ready = seen.find("ready\n") != std::string::npos;
    close(out[0]);
    return started;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

void runStartup(benchmark::State& state, const std::string& scenario) {
    // One temporary folder serves all iterations; each server uses devices inside it and is
    // stopped before the next one starts.
    std::string dir = (std::filesystem::temp_directory_path() / "rorudo-sim-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        Started started = startAndWait(dir + "/devices", scenario);
        auto end = std::chrono::steady_clock::now();
        // With UseManualTime this is the measured time; the stop afterwards is also paused out of
        // the timing.
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        state.PauseTiming();
        stop(started.pid);
        if (!started.ready) state.SkipWithError("rorudo-sim did not print ready");
        state.ResumeTiming();
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p50_us"] = samples[samples.size() / 2];
        // Samples are sorted, so these are nearest-rank picks: with 50 iterations p50 is
        // samples[25], and p99 is index min(49, 49) = 49, the slowest start.
        state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
    std::filesystem::remove_all(dir);
}

void BM_StartupDefaultScenario(benchmark::State& state) {
    runStartup(state, "");
}

void BM_StartupLargestScenario(benchmark::State& state) {
    // Writes the largest scenario to a file through the binary's own scenario command, then times
    // starts that load it with --scenario.
    std::string file = (std::filesystem::temp_directory_path() / "rorudo-sim-largest.json").string();
    std::string command = std::string(RORUDO_SIM_BINARY) + " scenario largest > " + file;
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("cannot write the largest scenario");
        return;
    }
    runStartup(state, file);
    std::filesystem::remove(file);
}

// Both benchmarks run a fixed 50 iterations and report milliseconds.
BENCHMARK(BM_StartupDefaultScenario)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_StartupLargestScenario)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
