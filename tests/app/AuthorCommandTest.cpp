/*
 * Runs the built program's author subcommands through the shell and judges them by exit code,
 * printed text and the files they leave. Each test works on a level file in a scratch folder, so
 * the fixtures stay as they were. The runs within a test build on one another, each starting from
 * the file the run before it left, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Output goes to /dev/null; std::system returns a wait status, from which WEXITSTATUS takes the
// exit code. The shell parses `args`, so quotes inside it work.
int RunCli(const std::string& args) {
    const std::string cmd = std::string(TP_TRACKPAINT_BIN) + " " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
}

nlohmann::json Read(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// Members are initialised in the order they are declared, so `folder` must stay above `dir`, which
// is read from it.
struct Scratch {
    tp::test::TempFolder folder;
    fs::path dir = folder.path();
};

struct Output {
    int exitCode = -1;
    std::string text;
};

Output RunCliOutput(const std::string& args) {
    Output o;
    const std::string cmd = std::string(TP_TRACKPAINT_BIN) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    char buffer[4096];
    // Reads until fread returns 0, before pclose, so a child with much to print cannot block on a
    // full pipe. If popen failed, `pipe` is null, nothing is read and the exit code is -1.
    for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        o.text.append(buffer, n);
    o.exitCode = pipe ? WEXITSTATUS(pclose(pipe)) : -1;
    return o;
}

std::string Text(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AuthorCommand, CollectKeepsWhatTheDesignerWroteAndSaysWhatChanged) {
    Scratch s;
    const fs::path level = s.dir / "tutorial.json";
    nlohmann::json j = Read(fs::path(TP_FIXTURES_DIR) / "levels/tutorial.json");
    j["playerColor"] = "BLUE";
    j["startPoints"].push_back(
        {{"color", "GREEN"}, {"track", "line"}, {"distance", 5.5}, {"active", false}});
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program opens it.
    std::ofstream(level) << j.dump(2);
    const Output first = RunCliOutput("author collect " + level.string());
    ASSERT_EQ(first.exitCode, 0) << first.text;
    // Nothing of the record changed; the file is written in the compact form.
    EXPECT_NE(first.text.find("same content, written in the compact form"), std::string::npos)
        << first.text;
    EXPECT_NE(first.text.find("kept the old file as " + level.string() + ".bak.1"),
              std::string::npos)
        << first.text;
    EXPECT_EQ(Read(s.dir / "tutorial.json.bak.1"), j);
    const nlohmann::json after = Read(level);
    EXPECT_EQ(after, j) << "tutorial points, colour and the inactive start point are kept";
    // dump(2) puts each number on a line of its own, so a point on one line can only come from the
    // rewrite.
    EXPECT_NE(Text(level).find("[-3, 0, 0]"), std::string::npos) << Text(level);
    // The kept file passes check.
    EXPECT_EQ(RunCli("check --content '" TP_FIXTURES_DIR "' '" + level.string() + "'"), 0);

    // Run again: nothing to do, and no new backup.
    const Output second = RunCliOutput("author collect " + level.string());
    EXPECT_NE(second.text.find("nothing to change"), std::string::npos) << second.text;
    EXPECT_FALSE(fs::exists(s.dir / "tutorial.json.bak.2"));

    // Each rewrite keeps the file it replaces under the next number.
    nlohmann::json edited = after;
    // A changed distance, written with dump(2) again, gives collect something to rewrite; .bak.1
    // must still hold the first file.
    edited["startPoints"][0]["distance"] = 1.5;
    std::ofstream(level) << edited.dump(2);
    const Output third = RunCliOutput("author collect " + level.string());
    EXPECT_TRUE(fs::exists(s.dir / "tutorial.json.bak.2")) << third.text;
    EXPECT_EQ(Read(s.dir / "tutorial.json.bak.1"), j);
}

TEST(AuthorCommand, PaintableAddAndRemoveAreStoredInTheFile) {
    Scratch s;
    const fs::path level = s.dir / "network.json";
    fs::copy_file(fs::path(TP_FIXTURES_DIR) / "levels/network.json", level);
    const Output add = RunCliOutput("author paintable add " + level.string());
    ASSERT_EQ(add.exitCode, 0) << add.text;
    // The newline in the expected text pins the end of the list: a fourth track name would fail
    // here.
    EXPECT_NE(add.text.find(level.string() + ": made paintable: main, up, loop\n"),
              std::string::npos)
        << add.text;
    const Output again = RunCliOutput("author paintable add " + level.string());
    EXPECT_NE(again.text.find("every track is already paintable"), std::string::npos) << again.text;
    const nlohmann::json added = Read(level);
    for (const auto& t : added["tracks"]) EXPECT_EQ(t.value("paintable", false), true);
    const Output remove = RunCliOutput("author paintable remove " + level.string());
    ASSERT_EQ(remove.exitCode, 0) << remove.text;
    EXPECT_NE(remove.text.find("no longer paintable: main, up, loop"), std::string::npos)
        << remove.text;
    const nlohmann::json removed = Read(level);
    // Removing must drop the member altogether; a stored false would fail.
    for (const auto& t : removed["tracks"]) EXPECT_FALSE(t.contains("paintable"));
    EXPECT_EQ(RunCli("author paintable sideways " + level.string()), 2);
    EXPECT_EQ(RunCli("author collect " + (s.dir / "missing.json").string()), 2);
}

}  // namespace
