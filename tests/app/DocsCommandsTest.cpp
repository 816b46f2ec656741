// Every trackpaint command shown in README.md and docs/*.md runs as shown. In a fenced block, a
// line starting "trackpaint", "$ trackpaint" or "build/release/src/app/trackpaint" is a command;
// it must exit 0, or N when it ends in "# exit N". The lines after a "$ " command, up to the
// next command or the end of the block, are its output: each must be a line of what it prints.
// A trailing "# comment" is not part of the command. Synopses (with [optional] parts, a|b
// choices, ... or CAPITALISED placeholders) are not run. Commands run in a copy of content/ and
// docs/ with a data directory of their own, so those that write files change nothing here;
// `play` runs on a virtual display and stops after 60 frames unless it says --frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunTrackpaint.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

struct ShownCommand {
    std::string where;  // "docs/content-format.md:537"
    std::string arguments;
    int exitCode = 0;
    std::vector<std::string> output;
};

const fs::path kRoot = fs::path(TP_SOURCE_CONTENT_DIR).parent_path();

bool IsSynopsis(const std::string& args) {
    static const std::regex placeholder("(^|[ =])[A-Z][A-Z_]{2,}\\b");
    return args.find('[') != std::string::npos || args.find('|') != std::string::npos ||
           args.find("...") != std::string::npos || std::regex_search(args, placeholder);
}

std::vector<ShownCommand> CommandsIn(const fs::path& file) {
    std::vector<ShownCommand> out;
    std::ifstream in(file);
    std::string line;
    bool fenced = false;
    bool collecting = false;  // the lines after a "$ " command are its output
    int number = 0;
    static const std::regex command("^(\\$ )?(build/release/src/app/)?trackpaint( (.*))?$");
    static const std::regex exitComment("^(.*?)\\s+# exit ([0-9]+)$");
    static const std::regex comment("^(.*?)\\s+#( .*)?$");
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            collecting = false;
            continue;
        }
        if (!fenced) continue;
        std::smatch m;
        if (std::regex_match(line, m, command)) {
            collecting = false;
            ShownCommand c;
            c.where = fs::relative(file, kRoot).string() + ":" + std::to_string(number);
            c.arguments = m[4];
            if (std::smatch e; std::regex_match(c.arguments, e, exitComment)) {
                c.exitCode = std::stoi(e[2]);
                c.arguments = e[1];
            } else if (std::regex_match(c.arguments, e, comment)) {
                c.arguments = e[1];
            }
            if (IsSynopsis(c.arguments)) continue;
            collecting = m[1].matched;
            out.push_back(c);
        } else if (collecting && !line.empty()) {
            out.back().output.push_back(line);
        }
    }
    return out;
}

std::vector<ShownCommand> AllShownCommands() {
    std::vector<fs::path> files{kRoot / "README.md"};
    for (const auto& e : fs::directory_iterator(kRoot / "docs"))
        if (e.path().extension() == ".md") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<ShownCommand> all;
    for (const fs::path& f : files)
        for (ShownCommand& c : CommandsIn(f)) all.push_back(std::move(c));
    return all;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(DocsCommands, EveryCommandShownInTheDocsRunsAsShown) {
    const std::vector<ShownCommand> commands = AllShownCommands();
    ASSERT_GE(commands.size(), 4u) << "the README and docs show commands";
    test::TempFolder folder;
    fs::copy(kRoot / "content", folder / "content", fs::copy_options::recursive);
    fs::copy(kRoot / "docs", folder / "docs", fs::copy_options::recursive);
    for (const ShownCommand& c : commands) {
        SCOPED_TRACE(c.where + ": trackpaint " + c.arguments);
        std::string arguments = c.arguments;
        std::string prefix = "cd '" + folder.path().string() + "' && TRACKPAINT_CONTENT='" +
                             (folder / "content").string() + "' XDG_DATA_HOME='" +
                             (folder / "data").string() + "'";
        if (arguments.rfind("play", 0) == 0) {
            if (arguments.find("--frames") == std::string::npos) arguments += " --frames 60";
            prefix += " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x600x24'";
        }
        const test::ProgramRun run = test::RunTrackpaint(arguments, prefix);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        const std::vector<std::string> printed = Lines(run.output);
        for (const std::string& expected : c.output)
            EXPECT_NE(std::find(printed.begin(), printed.end(), expected), printed.end())
                << "shown but not printed: " << expected << "\nprinted:\n"
                << run.output;
    }
}

// The parser itself: what counts as a command, its exit code and its output.
TEST(DocsCommands, TheDocsParserFindsCommandsExitCodesAndOutput) {
    test::TempFolder folder;
    std::ofstream(folder / "x.md") << "Text trackpaint check\n"
                                      "```sh\n"
                                      "trackpaint check\n"
                                      "build/release/src/app/trackpaint sim --frames 5   # exit 3\n"
                                      "trackpaint sim --frames 7  # a comment\n"
                                      "trackpaint author collect LEVEL\n"
                                      "trackpaint check [--content DIR]\n"
                                      "```\n"
                                      "```\n"
                                      "$ trackpaint sim --tap-track main:1\n"
                                      "Level 1: X\n"
                                      "You win!\n"
                                      "```\n";
    const std::vector<ShownCommand> c = CommandsIn(folder / "x.md");
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].arguments, "check");
    EXPECT_TRUE(c[0].output.empty());
    EXPECT_EQ(c[1].arguments, "sim --frames 5");
    EXPECT_EQ(c[1].exitCode, 3);
    EXPECT_EQ(c[2].arguments, "sim --frames 7");
    EXPECT_EQ(c[2].exitCode, 0);
    EXPECT_EQ(c[3].arguments, "sim --tap-track main:1");
    EXPECT_EQ(c[3].output, (std::vector<std::string>{"Level 1: X", "You win!"}));
}

}  // namespace
}  // namespace tp
