// rorudo-sim: a stand-in for the rorudo driver, serving its devices as Unix sockets.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

namespace {

// Printed to standard error with status 2 when no command is given or it is unknown, and to
// standard output with status 0 for --help or -h.
constexpr char kUsage[] =
    "usage:\n"
    "  rorudo-sim serve --dir DIR [--scenario FILE] [--state FILE] [--files MOUNT] [--exit-with-parent]\n"
    "  rorudo-sim exec [--dir DIR] [--scenario FILE] [--state FILE] [--files MOUNT] -- COMMAND [ARG...]\n"
    "  rorudo-sim ctl --dir DIR VERB [ARG...]\n"
    "      dump | journal [--clear] | inject --command CODE --status S [--count N] [--after N]\n"
    "      stale [--count N] | reply --read CODE (--file FILE | --clear)\n"
    "      disk (fail|remove|smart-error) ROUTE | disk insert ROUTE [--kind unknown|disk|legacy|foreign]\n"
    "      event ID [ARG...] | clock (freeze|run|advance SECONDS)\n"
    "  rorudo-sim scenario (default|largest)\n";

}  // namespace

// Dispatches on the first word alone; the remaining words go to the command function, whose result
// becomes the exit status.
int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    // Only the first word is checked for help, so help after a command is left to that command's
    // own parser.
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        std::fputs(kUsage, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    std::string command = words[0];
    std::vector<std::string> rest(words.begin() + 1, words.end());
    if (command == "serve") return sim::serveCommand(rest);
    if (command == "exec") return sim::execCommand(rest);
    if (command == "ctl") return sim::ctlCommand(rest);
    if (command == "scenario") return sim::scenarioCommand(rest);
    // An unknown command gets the same status 2 as a missing one, with the usage after the
    // message.
    std::fprintf(stderr, "rorudo-sim: unknown command \"%s\"\n%s", command.c_str(), kUsage);
    return 2;
}
