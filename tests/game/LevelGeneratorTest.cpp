/*
 * Runs the level generator on a fixture recipe and compares what it writes, counts and refuses
 * with stored files or with a second run. Options builds the shared request, the tests that
 * generate point it at temporary folders, and Read brings files back as raw bytes for comparison.
 * Other tests make daily levels again from their seeds, measure how near two level shapes are, and
 * hand broken recipes to the parser. Loading collects its problems in a ContentErrors, which a
 * test checks before it relies on the loaded content.
 */
#include "game/LevelGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/DailyLevels.h"
#include "game/GameContent.h"
#include "game/GeneratorRecipe.h"
#include "support/Sweep.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

const fs::path kRecipe = fs::path(TP_FIXTURES_DIR) / "generator/recipe.json";
// Holds one stored file per level kept by the run with seed 3 and count 2. The daily test reads
// the same files by level id.
const fs::path kGolden = fs::path(TP_SOURCE_DIR) / "tests/golden/generator";

// Binary mode stops the platform from translating line endings, which would blur a comparison of
// bytes. A file that cannot be opened gives an empty string, so a level that was not written shows
// up as a difference from its stored text.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Seed 3 and count 2 go with the files in kGolden, so changing either here means storing those
// files again. A test that needs other values changes the returned struct.
GenerateOptions Options(const fs::path& out, int jobs = 1) {
    GenerateOptions o;
    o.contentDir = TP_FIXTURES_DIR;
    o.recipeFile = kRecipe.string();
    o.seed = 3;
    o.count = 2;
    o.outDir = out.string();
    o.jobs = jobs;
    return o;
}

// The same recipe and seed make the same files, byte for byte, natively and as WebAssembly (this
// suite runs both ways against the same stored files).
TEST(LevelGenerator, TheSameSeedMakesTheStoredFilesByteForByte) {
    test::TempFolder out;
    const GenerateReport r = GenerateLevels(Options(out.path()));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.kept.size(), 2u);
    std::size_t files = 0;
    // Walks the stored files and looks up each name in the output, so a stored level that was not
    // made fails here. The two counts below catch the opposite case, an extra file, and an empty
    // golden folder, which would pass this loop without comparing anything.
    for (const auto& e : fs::directory_iterator(kGolden)) {
        ++files;
        EXPECT_EQ(Read(out / e.path().filename()), Read(e.path()))
            << e.path().filename()
            << " differs; after a deliberate change of the generator, "
               "store the new files of this test";
    }
    EXPECT_EQ(files, r.kept.size());
    std::size_t made = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(out.path())) ++made;
    EXPECT_EQ(made, r.kept.size()) << "a candidate's scratch file was left behind";
}

// A daily level made again from its seed is the file generate wrote for it, byte for byte, and
// every shipped daily seed makes the level its record was made of, natively and as WebAssembly
// (the records were made natively).
TEST(LevelGenerator, DailySeedsMakeTheirLevelsAgainByteForByte) {
    ContentErrors errors;
    const ContentSet fixture = LoadGameAndHud(TP_FIXTURES_DIR, errors);
    const GeneratorRecipe recipe =
        LoadGeneratorRecipe(kRecipe.string(), "recipe.json", fixture.game, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    for (const char* name : {"fork-3-0", "loop-3-1"}) {
        const std::string id = name;
        DailyLevel level;
        // An id reads family, seed, candidate: "loop-3-1" gives the family "loop" from before the
        // first dash and candidate 1 from after the last. The seed between them is set by hand, as
        // both names carry 3.
        level.family = id.substr(0, id.find('-'));
        level.seed = 3;
        level.candidate = std::stoi(id.substr(id.rfind('-') + 1));
        EXPECT_EQ(DailyLevelText(recipe, level), Read(kGolden / (id + ".json"))) << id;
    }

    const ContentSet shipped = LoadContent(std::string(TP_SOURCE_DIR) + "/content", errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_GE(shipped.daily.size(), 365u);
    const auto game = nlohmann::json::parse(Read(fs::path(TP_SOURCE_DIR) / "content/game.json"));
    std::set<std::string> ids;
    for (const DailyLevel& d : shipped.daily) {
        // Both are needed further down: the seed to make the level again, and the record for the
        // hash, which is read through d.record without another check.
        ASSERT_TRUE(d.FromSeed() && d.record) << "entry " << d.entry;
        // insert reports false in second when the id is already in the set, so a repeated level
        // fails at its second entry.
        EXPECT_TRUE(ids.insert(d.Id()).second) << d.Id() << " is listed twice";
    }
    // The checks above cover the whole list, while levels are made again just for the indices that
    // SweepIndices returns.
    for (const std::size_t i : test::SweepIndices(shipped.daily.size(), 8)) {
        const DailyLevel& d = shipped.daily[i];
        const LevelFile made = MakeDailyLevel(shipped, d, errors);
        ASSERT_TRUE(errors.empty()) << errors.ToString();
        EXPECT_FALSE(made.tracks.empty()) << d.Id();
        // The hash takes in game.json as well as the level, so a change of the match's tuning can
        // fail this even when the generator still makes the same level.
        EXPECT_EQ(
            LevelMatchHash(game, nlohmann::json::parse(DailyLevelText(*shipped.dailyRecipe, d))),
            d.record->hash)
            << "daily entry " << i << " (" << d.Id() << ") no longer makes its level";
    }
}

// Levels given to copy none of (a daily list's, made again) are refused like those kept before.
TEST(LevelGenerator, ARunCopiesNoneOfTheLevelsItIsGiven) {
    test::TempFolder first, second;
    const GenerateReport before = GenerateLevels(Options(first.path()));
    ASSERT_EQ(before.error, "");
    ASSERT_EQ(before.kept.size(), 2u);
    // Uses the same seed and count as the first run, so the two levels kept there come up again as
    // candidates and now have to be refused.
    GenerateOptions o = Options(second.path());
    ContentErrors errors;
    for (const GeneratedLevel& k : before.kept)
        o.againstLevels.push_back(ParseLevelFile(k.file, k.file, errors));
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    const GenerateReport after = GenerateLevels(o);
    ASSERT_EQ(after.error, "");
    // at throws if this reason was not counted, which fails the test as well. Two is the lower
    // bound, one for each level handed over; further candidates may be near-copies too.
    EXPECT_GE(after.rejected.at("a near-copy of a level kept before"), 2);
    for (const GeneratedLevel& k : after.kept)
        for (const GeneratedLevel& b : before.kept) EXPECT_NE(k.record.id, b.record.id);
}

// Candidates are checked on several threads but decided in order.
TEST(LevelGenerator, AnyNumberOfJobsMakesTheSameRun) {
    test::TempFolder one, four;
    GenerateOptions a = Options(one.path(), 1), b = Options(four.path(), 4);
    a.count = b.count = 3;
    const GenerateReport ra = GenerateLevels(a), rb = GenerateLevels(b);
    ASSERT_EQ(ra.error, "");
    ASSERT_EQ(rb.error, "");
    EXPECT_EQ(ra.candidates, rb.candidates);
    // Compares the counts reason by reason, so the number of threads may change neither which rule
    // refuses a candidate nor how many candidates are counted before the run ends.
    EXPECT_EQ(ra.rejected, rb.rejected);
    ASSERT_EQ(ra.kept.size(), rb.kept.size());
    // Compares by position, so the order of the kept levels must agree and not just the set. The
    // size check above keeps rb.kept[i] in range.
    for (std::size_t i = 0; i < ra.kept.size(); ++i) {
        EXPECT_EQ(ra.kept[i].record.id, rb.kept[i].record.id);
        EXPECT_EQ(Read(ra.kept[i].file), Read(rb.kept[i].file));
        EXPECT_EQ(ra.kept[i].record.hash, rb.kept[i].record.hash);
    }
}

// A level is a near-copy of itself and of its mirror image, not of another network.
TEST(LevelGenerator, NearCopiesHaveOneSignatureAndAShortShapeDistance) {
    ContentErrors errors;
    const ContentSet content = LoadContent(TP_FIXTURES_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    const LevelFile& line =
        content.levelFiles[static_cast<std::size_t>(content.FindFile("levels/line.json"))];
    // Negating x reflects the level about x = 0, on a copy, so the loaded content stays as it was
    // for the comparisons below.
    LevelFile mirrored = line;
    for (auto& t : mirrored.tracks)
        for (auto& p : t.points) p.x = -p.x;
    const LevelShape a = ShapeOf(line), b = ShapeOf(mirrored);
    EXPECT_EQ(a.signature, b.signature);
    EXPECT_LT(ShapeDistance(a, b), 0.01f);
    const LevelShape network = ShapeOf(
        content.levelFiles[static_cast<std::size_t>(content.FindFile("levels/network.json"))]);
    EXPECT_NE(a.signature, network.signature);
    // Moves each point up by 2 units without changing the form. The distance still has to exceed
    // 1, so a level's place counts in its shape and not just its outline.
    LevelFile shifted = line;
    for (auto& t : shifted.tracks)
        for (auto& p : t.points) p.y += 2.0f;
    EXPECT_GT(ShapeDistance(a, ShapeOf(shifted)), 1.0f);
}

// A recipe that can never yield a level stops at its budget and says which rule rejected them.
TEST(LevelGenerator, ARecipeThatYieldsNothingStopsAtItsBudgetNamingTheRule) {
    test::TempFolder folder;
    nlohmann::json recipe = nlohmann::json::parse(Read(kRecipe));
    recipe["candidateBudget"] = 3;
    // Sets a margin that candidates are not expected to reach, so the run spends its whole budget:
    // 3 per level times 2 levels is 6 candidates.
    recipe["rules"]["minBestMargin"] = 100;
    std::ofstream(folder / "recipe.json") << recipe.dump();
    GenerateOptions o = Options(folder / "out");
    o.recipeFile = (folder / "recipe.json").string();
    const GenerateReport r = GenerateLevels(o);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.kept.empty());
    EXPECT_EQ(r.candidates, 6);  // the budget: 3 per level asked for
    // Each refused candidate counts under one reason, so the sum must equal the number tried. One
    // dropped without a reason, or counted twice, would break it.
    int rejected = 0;
    for (const auto& [why, n] : r.rejected) rejected += n;
    EXPECT_EQ(rejected, 6);
    // The margin rule has two texts, one of them for the coarse search, and the test leaves open
    // which of them comes up.
    EXPECT_TRUE(r.rejected.count("best margin under 100 points (coarse search)") ||
                r.rejected.count("best margin under 100 points"))
        << testing::PrintToString(r.rejected);
}

// Each case breaks one thing in a working recipe and expects an error of the given kind at the
// given path. Other errors may come with it, but they must name the same file.
TEST(LevelGenerator, BadRecipesAreErrorsNamingTheFileAndThePath) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        // A JSON pointer to the member at fault. Positions count from 0, so "/families/1/name" is
        // the name of the second family.
        const char* path;
        ContentErrorKind kind;
    };
    const std::vector<Case> cases = {
        {"an unknown join", [](auto& j) { j["families"][0]["join"] = "spoke"; }, "/families/0/join",
         ContentErrorKind::OutOfRange},
        {"an unknown shape", [](auto& j) { j["families"][1]["shapes"][0] = "zigzag"; },
         "/families/1/shapes/0", ContentErrorKind::OutOfRange},
        {"a whole-track shape in a network",
         [](auto& j) { j["families"][1]["shapes"][0] = "loop"; }, "/families/1/shapes/0",
         ContentErrorKind::Inconsistent},
        {"a colour without material", [](auto& j) { j["rivalColors"][0] = "WHITE"; },
         "/rivalColors/0", ContentErrorKind::UnknownReference},
        {"the player's colour as a rival", [](auto& j) { j["rivalColors"][0] = "ORANGE"; },
         "/rivalColors/0", ContentErrorKind::Inconsistent},
        {"a range upside down",
         [](auto& j) {
             j["families"][0]["rivals"] = {2, 1};
         },
         "/families/0/rivals", ContentErrorKind::Inconsistent},
        {"more rivals than colours",
         [](auto& j) {
             // Allows up to 3 rivals, more than the recipe has colours for. The error belongs to
             // the range, not to the colour list.
             j["families"][0]["rivals"] = {1, 3};
         },
         "/families/0/rivals", ContentErrorKind::Inconsistent},
        {"a misspelt member",
         [](auto& j) {
             // For an unknown member the path ends in the name as it was written.
             j["families"][0]["brances"] = {1, 2};
         },
         "/families/0/brances", ContentErrorKind::UnknownMember},
        {"no families", [](auto& j) { j["families"] = nlohmann::json::array(); }, "/families",
         ContentErrorKind::OutOfRange},
        {"two families of one name", [](auto& j) { j["families"][1]["name"] = "loop"; },
         "/families/1/name", ContentErrorKind::Duplicate},
    };
    ContentErrors gameErrors;
    const ContentSet game = LoadGameAndHud(TP_FIXTURES_DIR, gameErrors);
    ASSERT_TRUE(gameErrors.empty());
    for (const Case& k : cases) {
        // Parsed afresh for each case, so one edit does not carry over into the next.
        nlohmann::json recipe = nlohmann::json::parse(Read(kRecipe));
        k.edit(recipe);
        ContentErrors errors;
        // The recipe comes in as parsed JSON, so the file name serves as the label that the errors
        // carry.
        ParseGeneratorRecipe(recipe, "content/generator.json", game.game, errors);
        EXPECT_TRUE(errors.Has(k.kind, k.path)) << k.what << ": " << errors.ToString();
        for (const ContentError& e : errors.all()) EXPECT_EQ(e.file, "content/generator.json");
    }
    // A file that is not JSON is an error too, and the run stops before making anything.
    test::TempFolder folder;
    // Leaves the array and the object open, so the text already fails as JSON before any recipe
    // rule applies.
    std::ofstream(folder / "recipe.json") << "{\"families\": [";
    GenerateOptions o = Options(folder / "out");
    o.recipeFile = (folder / "recipe.json").string();
    const GenerateReport r = GenerateLevels(o);
    EXPECT_NE(r.error.find("recipe.json"), std::string::npos) << r.error;
    EXPECT_EQ(r.candidates, 0);
}

}  // namespace
}  // namespace tp
