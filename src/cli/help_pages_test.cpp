/*
 * Checks the text of every help page against its layout rules: opening lines, dashed headings in
 * order, each listed short option at the start of an option line, a blank-line ending, the order
 * and content of the manage page's syntax sections, and the shape of example lines. All tests go
 * through kPages, so a page or option is checked once it is listed there.
 */
#include "cli/help_pages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// std::getline drops each '\n', so a final newline adds no empty last line, while "\n\n" inside a
// page yields an empty one.
std::vector<std::string> lines(const std::string& page) {
    std::vector<std::string> result;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Only leading blanks go; trailing blanks stay, so a dash line with trailing blanks is not taken
// as an underline.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// The heading lines of a page: an indented line followed by a line of as many dashes.
std::vector<std::string> headings(const std::vector<std::string>& page) {
    std::vector<std::string> result;
    // The title must start with a blank and the next line, past its own leading blanks, must be
    // exactly as many dashes as the title has characters: "   QUERY" over "   -----" counts.
    for (std::size_t i = 0; i + 1 < page.size(); ++i) {
        const std::string title = trimmed(page[i]);
        const std::string under = trimmed(page[i + 1]);
        if (!title.empty() && page[i][0] == ' ' && under == std::string(title.size(), '-')) {
            result.push_back(title);
        }
    }
    return result;
}

const struct {
    const char* name;
    // The address of each page pointer; the tests read the page through it when they run.
    const char* const* page;
    std::vector<std::string> opening;  // the page's first lines
    std::vector<std::string> headings;
    std::vector<std::string> options;  // each must start an option line: seven blanks, short option, ","
} kPages[] = {
    {"top-level",
     &kTopLevelHelpPage,
     {"vezer -?", ""},
     {},
     {"-?", "-log", "-C", "-CC", "-D", "-F", "-M", "-S", "-T"}},
    {"manage",
     &kManageHelpPage,
     {"", "vezer -M"},
     {"MANAGE", "SYNTAX and EXAMPLES"},
     {"-a",  "-as",  "-rs",  "-ras", "-ags", "-rgs", "-b",  "-bon", "-boff", "-ca",
      "-cd", "-cbs", "-cbe", "-cs",  "-ce",  "-ct",  "-cg", "-d",   "-f",    "-fr",
      "-fn", "-ff",  "-gs",  "-h",   "-uh",  "-id",  "-cm", "-n",   "-p",    "-ptr",
      "-q",  "-qa",  "-v",   "-rcv", "-rsc", "-sg",  "-sa", "-sp",  "-t",    "-ul",
      "-ev", "-se",  "-ww",  "-lang"}},
    {"create",
     &kCreateHelpPage,
     {"", "vezer -C"},
     {"CREATE", "RAID Types", "OPTIONS", "EXAMPLES"},
     {"-l", "-v",  "-ra", "-r0", "-r1", "-r1n", "-r10", "-r10n", "-r5",  "-r50", "-r6", "-r60", "-sub", "-sp",
      "-s", "-ps", "-ns", "-ca", "-ms", "-n",   "-p",   "-pid",  "-led", "-d",   "-sa", "-z",   "-cg"}},
    {"delete", &kDeleteHelpPage, {"", "vezer -D"}, {"DELETE", "OPTIONS", "EXAMPLES"}, {"-a", "-na", "-cg"}},
    {"create-copy",
     &kCreateCopyHelpPage,
     {"", "vezer -CC"},
     {"CREATE COPY", "RAID Types", "OPTIONS", "EXAMPLES"},
     {"-a", "-r5", "-r50", "-sub", "-sp", "-s", "-ca", "-cg", "-ms", "-n", "-p", "-d", "-sa", "-ul"}},
    {"transform",
     &kTransformHelpPage,
     {"       ", "vezer -T"},
     {"TRANSFORM", "RAID Types", "OPTIONS", "EXAMPLES"},
     {"-r5", "-sub", "-s", "-ss", "-ms", "-p", "-a", "-d", "-cg"}},
    {"split",
     &kSplitHelpPage,
     {"", "vezer -S"},
     {"SPLIT", "OPTIONS", "EXAMPLES"},
     {"-nh", "-def", "-a", "-d", "-cg"}},
    {"follow",
     &kFollowHelpPage,
     {"", "vezer -F"},
     {"FOLLOW", "OPTIONS", "EXAMPLES"},
     {"-tm", "-ma", "-ms", "-fu", "-p", "-sl", "-d", "-sn", "-s", "-l"}},
};

TEST(HelpPages, OpeningLinesHeadingsAndDocumentedOptions) {
    for (const auto& c : kPages) {
        const std::string page = *c.page;
        const auto text = lines(page);
        // ASSERT ends the whole test, so pages after a too-short one go unchecked.
        ASSERT_GE(text.size(), c.opening.size()) << c.name;
        for (std::size_t i = 0; i < c.opening.size(); ++i) EXPECT_EQ(c.opening[i], text[i]) << c.name;
        // Equality, not inclusion: a heading added to a page must be added to its list too, in
        // page order.
        EXPECT_EQ(c.headings, headings(text)) << c.name;
        for (const auto& option : c.options) {
            // The newline, seven blanks and trailing comma pin the option to the start of a line,
            // so "-a" is not satisfied by "-as,".
            EXPECT_NE(std::string::npos, page.find("\n       " + option + ","))
                << c.name << " lacks " << option;
        }
        EXPECT_EQ("\n\n", page.substr(page.size() - 2)) << c.name << " must end with blank lines";
    }
}

TEST(HelpPages, ManageSyntaxSectionsInOrder) {
    const std::vector<std::string> sections = {"ADD SPARE",
                                               "REMOVE SPARE",
                                               "REMOVE ALL SPARES",
                                               "ADD GLOBAL SPARE",
                                               "REMOVE GLOBAL SPARE",
                                               "BLINK ARRAY or DISK",
                                               "CACHE SETTINGS FOR ARRAYS",
                                               "DISK SETTINGS (Advanced)",
                                               "CHECK BITMAP START",
                                               "CHECK BITMAP STOP",
                                               "CONSISTENCY CHECK START",
                                               "CONSISTENCY CHECK STOP",
                                               "FLASH UPDATE",
                                               "FLASH RETRIEVAL",
                                               "GET_STATS",
                                               "GET EVENTS",
                                               "HIDE ARRAY",
                                               "UNHIDE ARRAY",
                                               "INITIALIZE DISK",
                                               "CLEAR METADATA",
                                               "NAME ARRAY",
                                               "PREPARE TO REMOVE ARRAY",
                                               "QUERY",
                                               "QUERY ALL",
                                               "RECOVER ARRAY",
                                               "RESCAN DISKS",
                                               "SMART GET",
                                               "SCAN ARRAY",
                                               "SECURE ERASE",
                                               "SMART POLL",
                                               "SET WWID",
                                               "TASK CONTROL",
                                               "TASK PRIORITY",
                                               "UNLINK ARRAY"};
    const std::string page = kManageHelpPage;
    std::size_t at = 0;
    for (const auto& section : sections) {
        // Each search starts just past the previous section, so a section that appears only
        // earlier fails as out of order; the name must stand alone on its line after three blanks.
        const std::size_t found = page.find("\n   " + section + "\n", at);
        ASSERT_NE(std::string::npos, found) << section << " missing or out of order";
        // Each section gives both forms and at least one example.
        const std::size_t next = page.find("\n\n", found + 1);
        const std::string body = page.substr(found, next - found);
        EXPECT_NE(std::string::npos, body.find("Long form:")) << section;
        EXPECT_NE(std::string::npos, body.find("Short form:")) << section;
        EXPECT_NE(std::string::npos, body.find("\nvezer -M ")) << section;
        at = found + 1;
    }
}

TEST(HelpPages, ExampleLinesStartWithTheProgramName) {
    for (const auto& c : kPages) {
        const auto text = lines(*c.page);
        bool inExamples = false;
        int examples = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Once set, inExamples stays on, so every later line counts when it starts in column
            // one with "vezer ".
            if (trimmed(text[i]) == "EXAMPLES") inExamples = true;
            if (inExamples && text[i].rfind("vezer ", 0) == 0) ++examples;
        }
        // These two pages are counted but not judged; the manage page's "SYNTAX and EXAMPLES"
        // heading never trims to "EXAMPLES".
        if (std::string(c.name) == "top-level" || std::string(c.name) == "manage") continue;
        EXPECT_GE(examples, 2) << c.name;
    }
}

// A bare "*" in an example is expanded into file names by a POSIX shell before the tool sees it.
TEST(HelpPages, ExamplesQuoteTheStar) {
    for (const auto& c : kPages) {
        for (const auto& line : lines(*c.page)) {
            // Only lines starting with "vezer " in column one are checked; indented examples, such
            // as the top-level page's, are not.
            if (line.rfind("vezer ", 0) != 0) continue;
            std::istringstream words(line);
            // A word fails only when it is exactly "*"; a quoted star or a star inside a longer
            // word passes.
            for (std::string word; words >> word;) EXPECT_NE("*", word) << c.name << ": " << line;
        }
    }
}

}  // namespace
