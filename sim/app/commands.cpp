/*
 * Runs the serve, exec, ctl and scenario commands of rorudo-sim. serve and exec share one option
 * parser and one start-up path. That path loads the start model, wraps it in a SimState, makes the
 * Server listen in the device folder, optionally mounts the device files on the server's loop, and
 * runs that loop until a signal handler calls stop through signalledServer. serve stops on SIGINT
 * or SIGTERM. exec spawns a command with RORUDO_DEVICE_DIR set to the folder, and each SIGCHLD
 * stops the loop so it can check whether that command has ended.
 */
#include "app/commands.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/model_source.h"
#include "control/ctl_client.h"
#include "fuse/device_files.h"
#include "model/scenarios.h"
#include "server/server.h"

extern char** environ;

namespace sim {
namespace {

// Options of serve and exec, filled by parseServeOptions; an empty scenario and state make
// loadStartModel fall back to the built-in scenario.
struct ServeOptions {
    std::string dir;
    std::string scenario;
    std::string state;
    std::string files;                 // mount point of the device files (empty: none)
    bool exitWithParent = false;       // serve: stop when the process that started it ends
    std::vector<std::string> command;  // exec: the words after "--"
};

// Prints the message under the program's name on standard error and returns 2, the status the
// commands use for bad options and failed starts.
int usage(const std::string& message) {
    std::fprintf(stderr, "rorudo-sim: %s\n", message.c_str());
    return 2;
}

// Reads option and value pairs in any order, and a repeated option keeps its last value. With
// allowCommand (exec), a bare "--" ends the options and everything after it becomes the command,
// even words that look like options. Without it (serve), "--exit-with-parent" is the one flag that
// takes no value, and "--" is an unknown option. Example: ["--dir","d","--","ls","--dir"] gives
// dir "d" and command ["ls","--dir"].
bool parseServeOptions(const std::vector<std::string>& args, bool allowCommand, ServeOptions* options,
                       std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (allowCommand && word == "--") {
            options->command.assign(args.begin() + static_cast<std::ptrdiff_t>(i + 1), args.end());
            return true;
        }
        if (!allowCommand && word == "--exit-with-parent") {
            options->exitWithParent = true;
            continue;
        }
        std::string* target = word == "--dir"        ? &options->dir
                              : word == "--scenario" ? &options->scenario
                              : word == "--state"    ? &options->state
                              : word == "--files"    ? &options->files
                                                     : nullptr;
        if (target == nullptr) {
            *error = "unknown option \"" + word + "\"";
            return false;
        }
        // An option given as the last word has no value to take.
        if (i + 1 >= args.size()) {
            *error = "option " + word + " needs a value";
            return false;
        }
        *target = args[++i];
    }
    return true;
}

// The server the signal handlers stop.
Server* signalledServer = nullptr;

// A signal handler can carry no state, so it reaches the server through the global and does
// nothing while none is set.
extern "C" void stopOnSignal(int) {
    if (signalledServer != nullptr) signalledServer->stop();
}

// Mounts the device files when asked and serves them from the server's loop.
bool mountDeviceFiles(const std::string& mountPoint, Server& server, DeviceFiles& files, std::string* error) {
    if (mountPoint.empty()) return true;
    if (!files.mount(mountPoint, error)) return false;
    // The callback runs on the server's loop whenever the device-files descriptor is ready, so
    // device-file requests and socket traffic share one loop; files is captured by reference and
    // must outlive the server's running.
    server.watch(files.descriptor(), [&files] { return files.serveOne(); });
    return true;
}

// SA_RESTART makes system calls the signal interrupts resume instead of failing with EINTR; the
// empty mask blocks no other signal while the handler runs.
void installStopHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

int serveCommand(const std::vector<std::string>& args) {
    ServeOptions options;
    std::string error;
    if (!parseServeOptions(args, false, &options, &error)) return usage(error);
    if (options.dir.empty()) return usage("serve needs --dir DIR");
    // Test fixtures ask for this so that a test that crashes leaves no simulator behind holding its
    // output open.
    const pid_t parent = getppid();
    // The death signal is set first and the parent checked afterwards: if the parent ended before
    // prctl ran, getppid no longer returns the saved pid and the signal would never come, so the
    // command ends at once with status 1.
    if (options.exitWithParent && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)) return 1;
    Model model;
    if (!loadStartModel(options.scenario, options.state, &model, &error)) return usage(error);
    SimState state(std::move(model));
    Server server(state, options.dir, options.state);
    if (!server.listen(&error)) return usage(error);
    DeviceFiles files(state);  // unmounted before the server goes
    if (!mountDeviceFiles(options.files, server, files, &error)) return usage(error);
    // A write to a peer that has closed then fails with EPIPE instead of killing the simulator.
    signal(SIGPIPE, SIG_IGN);
    // Set before the handlers are installed, so their first call already has a server to stop.
    signalledServer = &server;
    installStopHandler(SIGINT);
    installStopHandler(SIGTERM);
    // ready goes out only after listen and mount succeeded, and is flushed because, when stdout is
    // a pipe, the line would otherwise sit in the buffer while run blocks.
    std::printf("ready\n");
    std::fflush(stdout);
    server.run();
    signalledServer = nullptr;
    return 0;
}

int execCommand(const std::vector<std::string>& args) {
    ServeOptions options;
    std::string error;
    if (!parseServeOptions(args, true, &options, &error)) return usage(error);
    if (options.command.empty()) return usage("exec needs -- COMMAND [ARG...]");
    Model model;
    if (!loadStartModel(options.scenario, options.state, &model, &error)) return usage(error);

    // Without --dir the sockets go in a fresh temporary folder, removed on every return after it
    // is made.
    bool privateDir = options.dir.empty();
    if (privateDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "rorudo-sim-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string in place, so pattern then names the created
        // folder.
        if (mkdtemp(pattern.data()) == nullptr) return usage("cannot create a temporary folder");
        options.dir = pattern;
    }
    int exitStatus = 1;
    {
        SimState state(std::move(model));
        Server server(state, options.dir, options.state);
        DeviceFiles files(state);
        if (!server.listen(&error) || !mountDeviceFiles(options.files, server, files, &error)) {
            files.unmount();
            if (privateDir) std::filesystem::remove_all(options.dir);
            return usage(error);
        }
        signal(SIGPIPE, SIG_IGN);
        signalledServer = &server;
        // SIGCHLD stops the loop so the wait below can check the child; no handler for SIGINT or
        // SIGTERM is installed here.
        installStopHandler(SIGCHLD);  // the command's end ends the serving

        // The child's environment is the current one with any RORUDO_DEVICE_DIR entry dropped (18
        // is the length of that prefix) and the folder's entry appended, so the command sees
        // exactly one.
        std::string variable = "RORUDO_DEVICE_DIR=" + options.dir;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "RORUDO_DEVICE_DIR=", 18) != 0) environment.emplace_back(*entry);
        environment.push_back(variable);
        // envp and argv point into environment and options.command, which must not change before
        // the spawn.
        std::vector<char*> envp, argv;
        for (auto& word : environment) envp.push_back(word.data());
        envp.push_back(nullptr);
        for (auto& word : options.command) argv.push_back(word.data());
        argv.push_back(nullptr);

        pid_t child = -1;
        // posix_spawnp searches PATH for the command name and returns an error number rather than
        // setting errno; 127 matches the shell's status for a command that cannot run.
        int spawned = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
        if (spawned != 0) {
            std::fprintf(stderr, "rorudo-sim: cannot run %s: %s\n", argv[0], std::strerror(spawned));
            exitStatus = 127;
        } else {
            int status = 0;
            while (true) {
                // Checks first without blocking, so a child that ended before the loop started is
                // reaped at once instead of waiting for another stop.
                pid_t done = waitpid(child, &status, WNOHANG);
                if (done == child) break;
                if (done < 0 && errno != EINTR) break;
                server.run();  // returns at the next SIGCHLD (or any stop)
                server.resume();
            }
            // A normal exit passes its status through; death by a signal gives 128 plus its
            // number, so a command killed by SIGKILL (9) makes exec return 137.
            if (WIFEXITED(status))
                exitStatus = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                exitStatus = 128 + WTERMSIG(status);
        }
        // The handler is removed before the global is cleared and server is destroyed, so a later
        // SIGCHLD cannot reach a server that is gone.
        signal(SIGCHLD, SIG_DFL);
        signalledServer = nullptr;
    }
    if (privateDir) {
        std::error_code ignored;
        std::filesystem::remove_all(options.dir, ignored);
    }
    return exitStatus;
}

int ctlCommand(const std::vector<std::string>& args) {
    // Needs --dir, its value and at least a verb, in that order; the words after the folder go to
    // the client unchanged.
    if (args.size() < 3 || args[0] != "--dir") return usage("usage: rorudo-sim ctl --dir DIR VERB [ARG...]");
    return runCtlClient(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}

int scenarioCommand(const std::vector<std::string>& args) {
    // The default text is printed as it is; the largest scenario's text gets a line end added
    // after it.
    if (args.size() != 1) return usage("usage: rorudo-sim scenario (default|largest)");
    if (args[0] == "default") {
        std::fputs(defaultScenarioText(), stdout);
        return 0;
    }
    if (args[0] == "largest") {
        std::printf("%s\n", largestScenarioText().c_str());
        return 0;
    }
    return usage("unknown scenario \"" + args[0] + "\"");
}

}  // namespace sim
