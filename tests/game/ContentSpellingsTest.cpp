// Members first written misspelt: either spelling loads the same value, both at once is an
// error that says which to keep, and neither is the usual missing member.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "game/Replay.h"
#include "shared/ContentSpellings.h"
#include "support/TempFolder.h"
#include "track/LevelFile.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

json Load(const fs::path& path) {
    return json::parse(std::ifstream(path));
}

struct SpeltMember {
    ContentSpelling spelling;
    const char* fixture;  // relative to the fixtures folder
    const char* object;   // JSON pointer of the object holding the member
    // Loads a document and returns the member's value as read, or NaN when nothing was read.
    std::function<float(const json&, ContentErrors&)> read;
};

const SpeltMember kMembers[] = {
    {kAccelerationSpelling, "game.json", "/controller",
     [](const json& j, ContentErrors& e) {
         return ParseGameContent(j, TP_FIXTURES_DIR, "game.json", e).controller.Aceleration;
     }},
    {kCheckToWpDistanceSpelling, "game.json", "/controller",
     [](const json& j, ContentErrors& e) {
         return ParseGameContent(j, TP_FIXTURES_DIR, "game.json", e).controller.CheckToWpDistangce;
     }},
    {kNeighbourSpelling, "levels/network.json", "/portals/0",
     [](const json& j, ContentErrors& e) {
         const LevelFile f = ParseLevelJson(j.dump(), "levels/network.json", e);
         return f.portals.empty() ? -1.0f : static_cast<float>(f.portals[0].neightbour);
     }},
};

TEST(ContentSpellings, EitherSpellingReadsTheSameValueAndBothAreAnError) {
    for (const SpeltMember& m : kMembers) {
        const std::string correct(m.spelling.correct), old(m.spelling.old);
        SCOPED_TRACE(correct);
        json doc = Load(fs::path(TP_FIXTURES_DIR) / m.fixture);
        json& object = doc.at(json::json_pointer(m.object));
        // The fixtures keep the old spelling, as files written before the fix do.
        ASSERT_TRUE(object.contains(old) && !object.contains(correct));
        const json value = object[old];
        const float expected = value.get<float>();

        ContentErrors oldErrors;
        EXPECT_EQ(m.read(doc, oldErrors), expected);
        EXPECT_TRUE(oldErrors.empty()) << oldErrors.ToString();

        object.erase(old);
        object[correct] = value;
        ContentErrors correctErrors;
        EXPECT_EQ(m.read(doc, correctErrors), expected);
        EXPECT_TRUE(correctErrors.empty()) << correctErrors.ToString();

        object[old] = value;
        ContentErrors both;
        m.read(doc, both);
        ASSERT_EQ(both.size(), 1u) << both.ToString();
        EXPECT_EQ(both.all()[0].kind, ContentErrorKind::Duplicate);
        EXPECT_EQ(both.all()[0].path, std::string(m.object) + "/" + old);
        EXPECT_NE(both.all()[0].message.find("keep \"" + correct + "\""), std::string::npos)
            << both.all()[0].message;

        object.erase(old);
        object.erase(correct);
        ContentErrors neither;
        m.read(doc, neither);
        EXPECT_TRUE(neither.Has(ContentErrorKind::Missing, std::string(m.object) + "/" + correct))
            << neither.ToString();
    }
}

// A replay is checked against the content's hash: correcting a file's spelling must not refuse
// the replays recorded before.
TEST(ContentSpellings, CorrectingTheSpellingKeepsTheContentHash) {
    const test::TempFolder dir;
    fs::copy(TP_FIXTURES_DIR, dir.path(), fs::copy_options::recursive);
    auto hash = [&] {
        ContentErrors errors;
        const ContentSet set = LoadContent(dir.path().string(), errors);
        EXPECT_TRUE(errors.empty()) << errors.ToString();
        return ContentHash(set, "levels/network.json");
    };
    const std::string before = hash();
    for (const SpeltMember& m : kMembers) {
        const fs::path file = dir / m.fixture;
        json doc = Load(file);
        json& object = doc.at(json::json_pointer(m.object));
        object[std::string(m.spelling.correct)] = object[std::string(m.spelling.old)];
        object.erase(std::string(m.spelling.old));
        std::ofstream(file) << doc.dump(2);
    }
    EXPECT_EQ(hash(), before);
    // Any other change still shows.
    json game = Load(dir / "game.json");
    game["controller"]["startSpeed"] = game["controller"]["startSpeed"].get<float>() + 1.0f;
    std::ofstream(dir / "game.json") << game.dump(2);
    EXPECT_NE(hash(), before);
}

}  // namespace
}  // namespace tp
