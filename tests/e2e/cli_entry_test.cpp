// The entry point as a user meets it: command lines run against the real vezer binary, with exact output
// and exit status. No driver is present (the device folder is empty), so every command that gets past the
// start-up steps ends with "main: no controllers found".
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace {

// The help page is compared byte for byte, so every space and the two trailing blank lines must
// match what the binary prints.
const char kTopLevelPage[] = R"(vezer -?

       -?,   --help
             Displays all primary kxadm commands, or if used
             after an option, displays help for that specific option.

       -log, --log-file <file name>
             Prints all output to a log file as well as to standard
             output. A file name is required; an existing file of that
             name is overwritten. The option may be given only once.
             Example: vezer -M -qa -v -log status.txt

       -C,   --create
             Creates an array. Array types: linear (JBOD), volume (JBOD),
             RAIDAble, RAID0, RAID1, RAID1n, RAID10, RAID10n, RAID5,
             RAID50, RAID6 and RAID60.

       -CC,  --create-copy
             Creates a new array of equal or greater capacity and copies
             an existing array to it. The destination array must be
             hidden before the copy starts. The two arrays stay linked
             until the next reboot unless --unlink is given, or until
             they are unlinked later with --manage --unlink.

       -D,   --delete
             Deletes one or more arrays. This command has no optional
             arguments.

       -F,   --follow
             Follows (monitors) the event log of arrays and disks and
             notifies by mail or by starting a program. Running more
             than one follow instance at a time is not recommended,
             since each instance catches only some of the events.

       -M,   --manage
             Manages controllers, arrays and disks: queries, spares,
             cache settings, checks, tasks, SMART data and flash.

       -S,   --split
             Splits a mirrored array into two arrays. The split-off
             array is hidden from the operating system by default.

       -T,   --transform
             Transforms an array to another array type or size. Array
             types: linear (JBOD), volume (JBOD), RAIDAble, RAID0, RAID1,
             RAID1n, RAID10, RAID10n, RAID5, RAID50, RAID6 and RAID60.


)";

// Output of every run starts with two newlines, here before the help page and below before the
// error lines.
const std::string kHelpOutput = std::string("\n\n") + kTopLevelPage;
const std::string kNoControllers = "\n\nmain: no controllers found\n";
const std::string kUnknownCommand = "\n\nunknown top level command, use  -? for help\n";

// Each test gets fresh temporary folders for devices and for the working directory, so log files
// written by one test never show up in another.
class CliEntryTest : public ::testing::Test {
  protected:
    // Runs vezer with words after the program name, in the private folder, against an empty device folder.
    testsupport::ProcessResult run(const std::vector<std::string>& words) {
        testsupport::ProcessOptions options;
        options.argv.push_back(VEZER_BINARY);
        options.argv.insert(options.argv.end(), words.begin(), words.end());
        // An empty device folder means discovery finds nothing, which is why every command that
        // gets far enough ends with "no controllers found".
        options.extraEnv["RORUDO_DEVICE_DIR"] = devices_.path();
        // Relative log file names given to vezer therefore land in work_, where file() finds them.
        options.workingDirectory = work_.path();
        // Bounds a run that hangs, so one stuck case cannot stall the whole suite.
        options.timeoutSeconds = 30;
        return testsupport::runProcess(options);
    }
    std::string file(const std::string& name) const { return work_.file(name); }

    testsupport::TempDir devices_;
    testsupport::TempDir work_;
};

// Returns first followed by "-q" fillers up to count words; words(79, "-M") gives 79 words, 80
// with the program name. A count of 1 or less gives just {first}.
std::vector<std::string> words(int count, const std::string& first) {
    std::vector<std::string> result{first};
    while (static_cast<int>(result.size()) < count) result.push_back("-q");
    return result;
}

// The header of a log file for the command line "vezer" + command.
std::string logHeaderPattern(const std::string& command) {
    // The command part is inserted as given, so callers pass it already escaped ("-\\?",
    // "out\\.txt"). The time line matches a ctime-style stamp whose day field is a space or 1 to 3
    // followed by a digit, then a blank line and a rule of 35 dashes.
    return "Command: " + std::string(VEZER_BINARY) + command +
           "\nTime: (Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ "
           "1-3][0-9] "
           "[0-2][0-9]:[0-5][0-9]:[0-5][0-9] [0-9]{4}\n\n-{35}\n";
}

std::string escapeForRegex(const std::string& text) {
    // Each regex special character is prefixed with a backslash; "$&" in the replacement is the
    // matched character, so "-?" becomes "-\?".
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Each case runs the binary once; standard error must stay empty and the status is 1 throughout,
// whether the run shows help, finds no controllers or reports a missing log name.
TEST_F(CliEntryTest, CommandLinesWithExactOutput) {
    static const struct {
        std::vector<std::string> words;
        std::string output;
        int status;
    } cases[] = {
        {{}, kHelpOutput, 1},
        {{"-M"}, kHelpOutput, 1},
        {{"-q"}, kHelpOutput, 1},
        {{"-?"}, kHelpOutput, 1},
        {{"--help", "x"}, kHelpOutput, 1},
        {{"-?", "-M", "-qa"}, kHelpOutput, 1},
        {{"-M", "-qa"}, kNoControllers, 1},
        {{"-C", "-r5", "-d", "*"}, kNoControllers, 1},
        {{"-m", "-qa"}, kNoControllers, 1},  // discovery comes before the command word is looked up
        {{"-log", "-", "-M", "-qa"}, kNoControllers, 1},
        {{"-M", "-qa", "-log"}, "log option \"-log\" requires log file name argument\n", 1},
        {{"-M", "-qa", "--log-file"}, "log option \"--log-file\" requires log file name argument\n", 1},
        {{"-log", "-M"}, kHelpOutput, 1},  // "-M" is the file name: console only, and no command is left
    };
    for (const auto& c : cases) {
        std::string line;
        // Rebuilds the command line so a failing expectation names the exact case.
        for (const auto& w : c.words) line += " " + w;
        const auto result = run(c.words);
        EXPECT_EQ(c.output, result.standardOutput) << "vezer" << line;
        EXPECT_EQ("", result.standardError) << "vezer" << line;
        EXPECT_EQ(c.status, result.exitStatus) << "vezer" << line;
    }
}

// The limit counts argv including the program name: 79 words plus the name make 80 and are
// accepted, while 80 words make 81 and are refused.
TEST_F(CliEntryTest, EightyWordsAreAcceptedEightyOneAreRefused) {
    // The program name counts as a word.
    const auto accepted = run(words(79, "-M"));
    EXPECT_EQ(kNoControllers, accepted.standardOutput);
    EXPECT_EQ(1, accepted.exitStatus);

    const auto refused = run(words(80, "-M"));
    EXPECT_EQ("Error: Maximum number of command arguments to kxadm is 80.\n", refused.standardOutput);
    EXPECT_EQ(1, refused.exitStatus);

    // Refused before the log option is looked at: no log file appears.
    std::vector<std::string> withLog = words(80, "-M");
    // The log option is present yet the count stays at 81, so the refusal must come before the log
    // file is opened.
    withLog[1] = "-log";
    withLog[2] = "big.txt";
    const auto refusedWithLog = run(withLog);
    EXPECT_EQ("Error: Maximum number of command arguments to kxadm is 80.\n", refusedWithLog.standardOutput);
    // An empty result shows big.txt was never written.
    EXPECT_EQ("", testsupport::readFile(file("big.txt")));
}

TEST_F(CliEntryTest, LogFileGetsTheHeaderAndACopyOfTheOutput) {
    const auto result = run({"-log", "out.txt", "-?"});
    EXPECT_EQ(kHelpOutput, result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    const std::string log = testsupport::readFile(file("out.txt"));
    // regex_match must cover the whole file, so the log holds exactly the header and then an exact
    // copy of the console output, nothing more.
    EXPECT_TRUE(std::regex_match(
        log, std::regex(logHeaderPattern(" -log out.txt -\\?") + escapeForRegex(kHelpOutput))))
        << log;
}

TEST_F(CliEntryTest, LogOptionMayStandAnywhereAndTheFileIsOverwritten) {
    // The 5001-byte pre-fill is longer than the expected log, so a whole-file match proves it was
    // overwritten and not appended to.
    testsupport::writeFile(file("out.txt"), std::string(5000, 'o') + "\n");
    const auto result = run({"-M", "--log-file", "out.txt", "-qa"});
    EXPECT_EQ(kNoControllers, result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    const std::string log = testsupport::readFile(file("out.txt"));
    EXPECT_TRUE(std::regex_match(
        log, std::regex(logHeaderPattern(" -M --log-file out\\.txt -qa") + escapeForRegex(kNoControllers))))
        << log;
}

TEST_F(CliEntryTest, SecondLogOptionIsRefusedAfterTheFirstFileIsCreated) {
    const auto result = run({"-log", "a.txt", "-M", "-log", "b.txt"});
    EXPECT_EQ("multiple ocurrences of the log file option detected\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    // The first log file was already created and holds only its header; the refusal message goes
    // to the console alone, and b.txt stays empty.
    const std::string log = testsupport::readFile(file("a.txt"));
    EXPECT_TRUE(std::regex_match(log, std::regex(logHeaderPattern(" -log a\\.txt -M -log b\\.txt")))) << log;
    EXPECT_EQ("", testsupport::readFile(file("b.txt")));
}

TEST_F(CliEntryTest, UnopenableLogFileIsReported) {
    const auto result = run({"-log", "no/such/dir/out.txt", "-M", "-qa"});
    // An unopenable log file is reported on standard output with status 1; the command itself
    // never runs.
    EXPECT_EQ("unable to open log file \"no/such/dir/out.txt\"\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
}

TEST_F(CliEntryTest, FailingLogWritesLeaveTheConsoleComplete) {
    // /dev/full accepts the open and fails every write. A run that succeeded would end with status 1;
    // without a driver no command succeeds, so the flag itself is covered by the output unit tests.
    const auto result = run({"-log", "/dev/full", "-?"});
    // The console output stays complete even though every log write failed.
    EXPECT_EQ(kHelpOutput, result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
}

}  // namespace
