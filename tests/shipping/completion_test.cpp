// The bash completion of vezer and rorudo-sim, driven through bash itself: the script is sourced, the
// function that "complete -p" names for the program is called with COMP_WORDS and COMP_CWORD as bash's
// programmable completion sets them, and COMPREPLY is what a user would be offered.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arrays/create_copy_command.h"
#include "arrays/create_options.h"
#include "arrays/split_command.h"
#include "arrays/transform_command.h"
#include "manage/manage_options.h"
#include "monitor/follow_settings.h"
#include "support/process_runner.h"

namespace {

const std::string kCompletionFolder = VEZER_SOURCE_DIR "/packaging/bash-completion/";

// Sources the program's completion file, finds the function registered for it and completes the last
// word of the line. Prints one offered word per line.
const char kDriver[] = R"(
source "$1" || exit 3
shift
registration=$(complete -p "$1") || exit 4
function=${registration#*-F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

// The words offered for the line, in the order offered; the last word of line is the one completed.
std::vector<std::string> complete(const std::vector<std::string>& line, const std::string& workingDirectory = "") {
    testsupport::ProcessOptions options;
    options.argv = {"/bin/bash", "--norc", "--noprofile", "-c", kDriver, "bash", kCompletionFolder + line.at(0)};
    options.argv.insert(options.argv.end(), line.begin(), line.end());
    options.workingDirectory = workingDirectory;
    const auto result = testsupport::runProcess(options);
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
    std::vector<std::string> words;
    std::istringstream out(result.standardOutput);
    for (std::string word; std::getline(out, word);)
        if (!word.empty()) words.push_back(word);
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

TEST(BashCompletion, OffersCommandsOptionsAndFixedValues) {
    static const struct {
        std::vector<std::string> line;
        const char* offered;
    } cases[] = {
        {{"vezer", ""},
         "-? --help -M --manage -C --create -D --delete -T --transform -S --split -F --follow -CC --create-copy "
         "-log --log-file -cg --controller-group --json --metrics --health --version"},
        {{"vezer", "-C"}, "-C -CC"},
        {{"vezer", "-M", "-c"}, "-ca -cd -cs -ce -cbs -cbe -cm -ct -cg"},
        {{"vezer", "-M", "-ca", ""}, "nc r w rw wr"},
        {{"vezer", "-M", "--cache-disk", "r"}, "r rw"},
        {{"vezer", "-M", "-t", "re"}, "resume remove"},
        {{"vezer", "-cg", "1", "-M", "-sp", ""}, "on off"},
        {{"vezer", "--json", "-M", "-q"}, "-q -qa"},
        {{"vezer", "-M", "-lang", "1"}, "1 10 11 12"},
        {{"vezer", "-M", "-sg", "-d", "1", "-l", ""}, "0 1 2 3 4 5"},
        {{"vezer", "-F", "-l", ""}, "0 1 2 3 4 5 6 7 8 9 10 11 12"},
        {{"vezer", "-F", "--s"}, "--syslog --sequence --scan --state"},
        {{"vezer", "-C", "-r1"}, "-r1 -r1n -r10 -r10n"},
        {{"vezer", "-C", "-r5", "-ca", ""}, "nc r w rw wr"},
        {{"vezer", "-C", "-r5", "-sa", "--sc"}, "--scan-array"},  // create's -sa takes no value
        {{"vezer", "-D", "-n"}, "-na"},
        {{"vezer", "-S", "-d"}, "-d -def"},
        {{"vezer", "-CC", "-u"}, "-ul"},
        {{"vezer", "-M", "-as", "-a", "1", "-d", "5", "-x"}, ""},
        {{"rorudo-sim", ""}, "serve exec ctl scenario --help"},
        {{"rorudo-sim", "serve", "--s"}, "--scenario --state"},
        {{"rorudo-sim", "scenario", ""}, "default largest"},
        {{"rorudo-sim", "ctl", "--dir", "/tmp/rr", ""}, "dump journal inject stale reply disk event clock"},
        {{"rorudo-sim", "ctl", "--dir", "/tmp/rr", "disk", ""}, "fail remove insert smart-error"},
        {{"rorudo-sim", "ctl", "--dir", "/tmp/rr", "clock", "a"}, "advance"},
        {{"rorudo-sim", "ctl", "--dir", "/tmp/rr", "inject", "--c"}, "--command --count"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.offered, joined(complete(c.line))) << joined(c.line);
}

TEST(BashCompletion, FileNamesAfterOptionsThatNameAFile) {
    testsupport::TempDir folder;
    testsupport::writeFile(folder.file("status.txt"), "");
    testsupport::writeFile(folder.file("scenario.json"), "{}");
    EXPECT_EQ("status.txt", joined(complete({"vezer", "-log", "st"}, folder.path())));
    EXPECT_EQ("status.txt", joined(complete({"vezer", "-M", "-qa", "--metrics", "st"}, folder.path())));
    EXPECT_EQ("status.txt", joined(complete({"vezer", "-F", "--state", "st"}, folder.path())));
    EXPECT_EQ("scenario.json", joined(complete({"rorudo-sim", "serve", "--scenario", "sc"}, folder.path())));
}

// After a command word, every option word of that command's table is offered.
TEST(BashCompletion, OffersEveryOptionOfEachCommand) {
    const struct {
        const char* command;
        const OptionTable* table;
    } commands[] = {
        {"-M", &kManageOptionTable},        {"-C", &kCreateOptionTable}, {"-CC", &kCopyOptionTable},
        {"-T", &kTransformOptionTable},     {"-S", &kSplitOptionTable},  {"-F", &kFollowOptionTable},
    };
    for (const auto& c : commands) {
        const auto offered = complete({"vezer", c.command, ""});
        const std::set<std::string> words(offered.begin(), offered.end());
        for (int i = 0; i < c.table->count; ++i) {
            for (const char* word : {c.table->entries[i].shortName, c.table->entries[i].longName}) {
                if (word == nullptr) continue;  // an option with a long name only ("--state")
                EXPECT_TRUE(words.count(word)) << c.command << " does not offer " << word;
            }
        }
    }
}

}  // namespace
