/*
 * Checks how hud.json becomes HUD content: the shipped file must load cleanly, while broken,
 * malformed or empty input must end in recorded errors. Problems travel through a ContentErrors
 * collector that each test creates and passes to the loader or parser, then queries by kind and
 * JSON pointer path. The broken-copy test starts from the raw shipped JSON, damages one spot and
 * parses the result. A small schema validator, defined here and driven by the last test, confirms
 * that the JSON schema beside the content accepts the shipped file and rejects damaged copies.
 */
#include "hud/HudContent.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/content/JsonNode.h"
#include "hud/DebugLevelPanel.h"
#include "hud/HudTestSupport.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Returns a separate JSON value per call, so a caller may damage it freely. If the file can't be
// read, the failure is recorded and an empty object comes back, which lets the calling test run
// on.
json ShippedJson() {
    ContentErrors errors;
    auto j =
        ReadJsonFile(std::string(TP_SOURCE_CONTENT_DIR) + "/hud.json", "content/hud.json", errors);
    // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, which does not
    // compile in a function that returns json.
    EXPECT_TRUE(j.has_value()) << errors.ToString();
    return j.value_or(json::object());
}

TEST(HudContent, TheShippedFileLoadsWithoutErrors) {
    ContentErrors errors;
    const HudContent c = LoadHudContent(TP_SOURCE_CONTENT_DIR, errors);
    EXPECT_TRUE(errors.empty()) << errors.ToString();
    EXPECT_EQ(c.file, std::string(TP_SOURCE_CONTENT_DIR) + "/hud.json");
    EXPECT_TRUE(c.regularFont && c.boldFont);
    EXPECT_EQ(c.referenceResolution, glm::vec2(1080.0f, 1920.0f));
    EXPECT_GE(c.inGame.dots.count, 5);
    EXPECT_FALSE(c.inGame.hint.text.text.empty());
    EXPECT_FALSE(c.inGame.touchPlane.errorMarker.tooCloseText.empty());
    EXPECT_FALSE(c.inGame.touchPlane.errorMarker.OnLineText.empty());
    EXPECT_NE(c.win.title.text.text, c.lose.title.text.text);
    // The percentage is optional in the bar type, but on the result panels its absence is an
    // error, as the "result bar without percentage" case below shows.
    EXPECT_TRUE(c.win.bars.bar.percent.has_value());
    EXPECT_TRUE(c.lose.bars.bar.percent.has_value());
    // Fatal, because the next line indexes the first state.
    ASSERT_FALSE(c.win.states.empty());
    EXPECT_EQ(c.win.states[0].name, "Appear");
}

// Table-driven: each row damages one place and names the error kind and the JSON pointer where it
// must show up. To cover a new rule, add a row whose change breaks nothing else, since errors
// outside the expected path fail the test too.
TEST(HudContent, ABrokenCopyIsReportedWithFileAndPath) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        ContentErrorKind kind;
        const char* path;
    };
    // The expected path is usually the damaged member itself, even when it was erased. Two kinds
    // of row differ: a missing Appear state is reported on the animator that should hold it, and
    // the stretched bar on the whole slider object, because there the members contradict each
    // other rather than one being bad alone.
    const std::vector<Case> cases = {
        {"message removed",
         [](json& j) { j["inGame"]["touchPlane"]["errorMarker"].erase("tooCloseText"); },
         ContentErrorKind::Missing, "/inGame/touchPlane/errorMarker/tooCloseText"},
        {"message empty",
         [](json& j) { j["inGame"]["touchPlane"]["errorMarker"]["OnLineText"] = ""; },
         ContentErrorKind::OutOfRange, "/inGame/touchPlane/errorMarker/OnLineText"},
        {"stretched bar",
         [](json& j) {
             // The JSON library turns a braced list of pairs that start with a string into an
             // object, and lists of numbers into arrays. The x anchors run from 0 to 1, so the
             // width would follow the parent instead of being fixed by size.
             j["inGame"]["bars"]["bar"]["slider"] = {
                 {"anchorMin", {0, 0.5}}, {"anchorMax", {1, 0.5}}, {"size", {0, 18}}};
         },
         ContentErrorKind::Inconsistent, "/inGame/bars/bar/slider"},
        {"font missing", [](json& j) { j["fonts"]["bold"] = "fonts/Nope.ttf"; },
         ContentErrorKind::Unreadable, "/fonts/bold"},
        {"font outside", [](json& j) { j["fonts"]["regular"] = "../secret.ttf"; },
         ContentErrorKind::OutOfRange, "/fonts/regular"},
        {"unknown animation target",
         [](json& j) {
             // The 0 in the expected path is the index of this track within the Appear array.
             j["resultPanels"]["win"]["animator"]["Appear"][0]["target"] = "Body/Tilte";
         },
         ContentErrorKind::UnknownReference, "/resultPanels/win/animator/Appear/0/target"},
        {"no Appear state", [](json& j) { j["resultPanels"]["lose"]["animator"].erase("Appear"); },
         ContentErrorKind::Missing, "/resultPanels/lose/animator"},
        {"size as text", [](json& j) { j["inGame"]["levelLabel"]["text"]["size"] = "big"; },
         ContentErrorKind::WrongType, "/inGame/levelLabel/text/size"},
        {"no dots", [](json& j) { j["inGame"]["dots"]["count"] = 0; }, ContentErrorKind::OutOfRange,
         "/inGame/dots/count"},
        {"typo", [](json& j) { j["inGame"]["hint"]["text"]["colr"] = "#FFFFFF"; },
         ContentErrorKind::UnknownMember, "/inGame/hint/text/colr"},
        {"result bar without percentage",
         [](json& j) { j["resultPanels"]["lose"]["bars"]["bar"].erase("percent"); },
         ContentErrorKind::Missing, "/resultPanels/lose/bars/bar/percent"},
        {"no columns", [](json& j) { j["levelPicker"]["list"]["columns"] = 0; },
         ContentErrorKind::OutOfRange, "/levelPicker/list/columns"},
        {"anchor beyond the parent",
         [](json& j) {
             // Anchors are fractions of the parent, so 1.5 lies outside it; the valid 1 beside it
             // shows that one bad component is enough.
             j["levelPicker"]["openButton"]["rect"]["anchor"] = {1.5, 1};
         },
         ContentErrorKind::OutOfRange, "/levelPicker/openButton/rect/anchor"},
        {"unknown shape", [](json& j) { j["inGame"]["outline"]["image"]["shape"] = "star"; },
         ContentErrorKind::OutOfRange, "/inGame/outline/image/shape"},
        {"unknown font name", [](json& j) { j["inGame"]["levelLabel"]["text"]["font"] = "italic"; },
         ContentErrorKind::UnknownReference, "/inGame/levelLabel/text/font"},
        {"negative size",
         [](json& j) {
             j["inGame"]["touchPlane"]["errorMarker"]["size"] = {-1, 5};
         },
         ContentErrorKind::OutOfRange, "/inGame/touchPlane/errorMarker/size"},
        {"hint without text", [](json& j) { j["inGame"]["hint"]["text"].erase("text"); },
         ContentErrorKind::Missing, "/inGame/hint/text/text"},
        {"banner too long", [](json& j) { j["inGame"]["introBanner"]["holdSeconds"] = 3; },
         ContentErrorKind::OutOfRange, "/inGame/introBanner/holdSeconds"},
        {"banner task empty", [](json& j) { j["inGame"]["introBanner"]["taskText"] = ""; },
         ContentErrorKind::OutOfRange, "/inGame/introBanner/taskText"},
        {"tutorial miss without message",
         [](json& j) { j["inGame"]["tutorialMiss"]["message"]["text"].erase("text"); },
         ContentErrorKind::Missing, "/inGame/tutorialMiss/message/text/text"},
        {"no sound switch", [](json& j) { j["inGame"].erase("soundSwitch"); },
         ContentErrorKind::Missing, "/inGame/soundSwitch"},
        {"sound switch without off text",
         [](json& j) { j["inGame"]["soundSwitch"].erase("offText"); }, ContentErrorKind::Missing,
         "/inGame/soundSwitch/offText"},
        {"column without its aspect", [](json& j) { j["canvas"]["column"].erase("minAspect"); },
         ContentErrorKind::Missing, "/canvas/column/minAspect"},
        {"column without a height",
         [](json& j) {
             j["canvas"]["column"]["resolution"] = {1080, 0};
         },
         ContentErrorKind::OutOfRange, "/canvas/column/resolution"},
        {"backing colour as a word",
         [](json& j) {
             j["resultPanels"]["win"]["bars"]["bar"]["percentBacking"]["dark"] = "black";
         },
         ContentErrorKind::WrongType, "/resultPanels/win/bars/bar/percentBacking/dark"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps one row's damage from leaking into the next.
        json j = ShippedJson();
        c.breakIt(j);
        ContentErrors errors;
        // The returned content is ignored; the errors are what counts. Passing the real content
        // folder lets the untouched font entries resolve, so they add no errors of their own.
        ParseHudContent(j, TP_SOURCE_CONTENT_DIR, "content/hud.json", errors);
        // Fatal: a row that yields no error ends the test, and the rows after it are not run.
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_TRUE(errors.Has(c.kind, c.path)) << c.name << ":\n" << errors.ToString();
        for (const ContentError& e : errors.all()) {
            EXPECT_EQ(e.file, "content/hud.json") << c.name;
            // rfind with position 0 is a prefix test: it gives 0 when the error's path starts with
            // the expected one, and npos otherwise. Errors deeper inside the damaged part are
            // therefore accepted, errors elsewhere are not.
            EXPECT_EQ(e.path.rfind(c.path, 0), 0u)
                << c.name << ": unrelated error " << e.ToString();
        }
    }
}

TEST(HudContent, UnreadableOrMalformedFilesAreErrorsNotCrashes) {
    const test::TempFolder folder;
    const fs::path& dir = folder.path();
    {
        // The folder holds no hud.json yet, so this is the missing-file case.
        ContentErrors errors;
        LoadHudContent(dir.string(), errors);
        EXPECT_TRUE(errors.Has(ContentErrorKind::Unreadable)) << errors.ToString();
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below reads it. The text stops inside two open objects.
    std::ofstream(dir / "hud.json") << "{ \"canvas\": { ";
    {
        ContentErrors errors;
        LoadHudContent(dir.string(), errors);
        ASSERT_TRUE(errors.Has(ContentErrorKind::Syntax)) << errors.ToString();
        EXPECT_EQ(errors.all()[0].file, dir.string() + "/hud.json");
    }

    ContentErrors errors;
    // Valid JSON of the wrong shape: the root must be an object. The empty path is the JSON
    // pointer for the whole document.
    ParseHudContent(json::array(), TP_SOURCE_CONTENT_DIR, "content/hud.json", errors);
    EXPECT_TRUE(errors.Has(ContentErrorKind::WrongType, ""));
}

// Whatever a broken file leaves of the content still builds a HUD that plays a level.
TEST(HudContent, AnEmptyFileStillBuildsAWorkingHud) {
    ContentErrors errors;
    const HudContent c =
        ParseHudContent(json::object(), TP_SOURCE_CONTENT_DIR, "content/hud.json", errors);
    EXPECT_TRUE(errors.Has(ContentErrorKind::Missing, "/inGame"));
    // From here on nothing is asserted; the test passes if building the HUD and driving it through
    // a level start, a touch, progress, a win and a press runs to the end.
    hudtest::HudScene scene(c);
    const SessionInfoData data = hudtest::Session(0, hudtest::Colors({PlayerColor::RED}), 1);
    scene.ui().OnLevelInit(data, data.playerProgress);
    scene.ui().OnTouch(PlayerPointPlacedType::Hit, TouchIndicatorInfo({1, 1, 0}, -1));
    scene.ui().CalculateProgress(PlayerColor::RED, 1.0f);
    ColorResultMap result;
    result.Insert(PlayerColor::RED, PlayersProgressStatus(1.0f, 100.0f));
    scene.ui().OnFinish(true, result);
    scene.Frames(90);
    scene.hud.levelPanel->Init(2, [](std::int32_t) {});
    // The middle of the 1080 x 1920 screen.
    scene.Press({540, 960});
}

// A small validator for the parts of JSON Schema the HUD schema uses.
class MiniSchema {
public:
    explicit MiniSchema(json schema) : root_(std::move(schema)) {}

    // Clears the earlier findings first, so one validator can check several documents in turn. An
    // empty result means that the document fits.
    std::vector<std::string> Validate(const json& doc) {
        problems_.clear();
        Check(root_, doc, "");
        return problems_;
    }

private:
    // Follows a reference within the schema by dropping the leading '#': "#/a/b" becomes the JSON
    // pointer "/a/b". The target replaces the schema that held the reference, and a target that
    // doesn't exist throws.
    const json& Resolve(const json& s) const {
        if (s.contains("$ref")) {
            const std::string ref = s["$ref"];
            return root_.at(json::json_pointer(ref.substr(1)));
        }
        return s;
    }
    // A trial run of Check for oneOf. Findings of a rejected alternative must not count against
    // the document, so the list is set aside, used empty and put back. The saved copy is local,
    // which keeps nested oneOf working.
    bool Matches(const json& s, const json& doc) {
        const auto saved = problems_;
        problems_.clear();
        Check(s, doc, "");
        const bool ok = problems_.empty();
        problems_ = saved;
        return ok;
    }
    void Fail(const std::string& path, const std::string& what) {
        problems_.push_back(path + ": " + what);
    }

    // Walks schema and document together, adding findings to problems_ and extending the path on
    // the way down. A wrong type ends the check of that value, since the later rules would be
    // meaningless; other violations are collected side by side.
    void Check(const json& schemaRef, const json& doc, const std::string& path) {
        const json& s = Resolve(schemaRef);
        if (s.contains("type")) {
            const std::string t = s["type"];
            // "number" takes integers too, but "integer" looks at how the value was stored, so 5
            // passes and 5.0 does not.
            const bool ok =
                (t == "object" && doc.is_object()) || (t == "array" && doc.is_array()) ||
                (t == "string" && doc.is_string()) || (t == "number" && doc.is_number()) ||
                (t == "integer" && doc.is_number_integer()) || (t == "boolean" && doc.is_boolean());
            if (!ok) return Fail(path, "expected " + t);
        }
        if (s.contains("enum") &&
            std::find(s["enum"].begin(), s["enum"].end(), doc) == s["enum"].end())
            Fail(path, "not one of " + s["enum"].dump());
        if (s.contains("oneOf")) {
            // Exactly one alternative has to fit: none is a finding, and so are two that overlap.
            int n = 0;
            for (const json& alt : s["oneOf"]) n += Matches(alt, doc) ? 1 : 0;
            if (n != 1) Fail(path, "matches " + std::to_string(n) + " alternatives of oneOf");
        }
        if (doc.is_number()) {
            if (s.contains("minimum") && doc.get<double>() < s["minimum"].get<double>())
                Fail(path, "below minimum");
            if (s.contains("maximum") && doc.get<double>() > s["maximum"].get<double>())
                Fail(path, "above maximum");
        }
        if (doc.is_string()) {
            const std::string v = doc;
            // size() counts bytes, so a non-ASCII character in UTF-8 weighs more than one.
            if (s.contains("minLength") && v.size() < s["minLength"].get<std::size_t>())
                Fail(path, "too short");
            // The search finds the pattern anywhere in the text; a schema pattern needs ^ and $ to
            // cover the whole string.
            if (s.contains("pattern") &&
                !std::regex_search(v, std::regex(s["pattern"].get<std::string>())))
                Fail(path, "does not match " + s["pattern"].get<std::string>());
        }
        if (doc.is_array()) {
            if (s.contains("minItems") && doc.size() < s["minItems"].get<std::size_t>())
                Fail(path, "too few items");
            if (s.contains("maxItems") && doc.size() > s["maxItems"].get<std::size_t>())
                Fail(path, "too many items");
            if (s.contains("items"))
                for (std::size_t i = 0; i < doc.size(); ++i)
                    Check(s["items"], doc[i], path + "/" + std::to_string(i));
        }
        if (doc.is_object()) {
            if (s.contains("required"))
                for (const json& r : s["required"])
                    if (!doc.contains(r.get<std::string>()))
                        Fail(path, "missing " + r.get<std::string>());
            // The first rule that applies decides about a member: a listed property, then
            // unevaluatedProperties set to false, then additionalProperties. A member that none of
            // them covers is accepted.
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                const std::string p = path + "/" + it.key();
                if (s.contains("properties") && s["properties"].contains(it.key())) {
                    Check(s["properties"][it.key()], it.value(), p);
                } else if (s.contains("unevaluatedProperties") &&
                           !s["unevaluatedProperties"].get<bool>()) {
                    Fail(p, "not allowed here");
                } else if (s.contains("additionalProperties")) {
                    // Either a yes/no for unlisted members or a schema that their values must
                    // satisfy.
                    const json& extra = s["additionalProperties"];
                    if (extra.is_boolean()) {
                        if (!extra.get<bool>()) Fail(p, "not allowed here");
                    } else {
                        Check(extra, it.value(), p);
                    }
                }
            }
        }
    }

    json root_;
    std::vector<std::string> problems_;
};

TEST(HudContent, TheSchemaDescribesTheShippedFile) {
    ContentErrors errors;
    auto schema = ReadJsonFile(std::string(TP_SOURCE_CONTENT_DIR) + "/schema/hud.schema.json",
                               "content/schema/hud.schema.json", errors);
    ASSERT_TRUE(schema.has_value()) << errors.ToString();
    MiniSchema validator(*schema);
    const json doc = ShippedJson();
    const auto problems = validator.Validate(doc);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    // The validator does see problems: a few broken copies.
    json typo = doc;
    // The misspelt member gets a valid value and the correct one stays in place, so the unknown
    // name is the one thing wrong.
    typo["inGame"]["dots"]["rign"] = typo["inGame"]["dots"]["ring"];
    json color = doc;
    color["inGame"]["flash"]["color"] = "white";
    json track = doc;
    track["resultPanels"]["win"]["animator"]["Appear"][0]["property"] = "spin";
    for (const json& broken : {typo, color, track})
        EXPECT_FALSE(validator.Validate(broken).empty());
}

}  // namespace
}  // namespace tp
