/*
 * Checks that faulty content JSON ends up as entries in a ContentErrors list, with a kind, a path
 * and a readable message, instead of as an exception. Raw text goes through ParseJsonText and
 * files through ReadJsonFile, while JSON built in the test is wrapped in a JsonNode whose getters
 * add to the list given to its constructor. That list grows from call to call, so the tests
 * compare exact sizes, and one report too many fails them. The last test exercises ContentErrors
 * alone: its report order, its counts and how warnings stay apart from errors.
 */
#include "engine/content/JsonNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ShownName.h"
#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

struct Parsed {
    std::optional<nlohmann::json> json;
    ContentErrors errors;
};

Parsed Parse(std::string_view text) {
    Parsed p;
    p.json = ParseJsonText(text, "content/x.json", p.errors);
    return p;
}

TEST(JsonNode, NumbersBeyondADoubleAreAContentErrorNotAnException) {
    // Each number lies beyond the largest double, about 1.8e308, so it is already lost before any
    // narrowing to float; the cases put it in an object, in an array and below zero.
    for (const char* text : {R"({"distance": 5e400})", "[1e999]", R"({"a": -1e999})"}) {
        Parsed p;
        // The result is assigned to a variable declared outside the macro, so the checks below can
        // still read it.
        EXPECT_NO_THROW(p = Parse(text)) << text;
        EXPECT_FALSE(p.json.has_value()) << text;
        // A fatal check, because the lines below index the first error and would read past the end
        // of an empty list.
        ASSERT_EQ(p.errors.size(), 1u) << text;
        EXPECT_EQ(p.errors.all()[0].kind, ContentErrorKind::OutOfRange) << text;
        EXPECT_NE(p.errors.all()[0].message.find("32-bit float"), std::string::npos)
            << p.errors.ToString();
    }
}

TEST(JsonNode, AKeyGivenTwiceInOneObjectIsReportedWithItsPath) {
    // Path indices count from zero: "closed" repeats in the second track, hence /tracks/1, and "k"
    // sits in item 1 of item 0 of "list". Both tracks have an "id", but in separate objects, so
    // three errors remain.
    const Parsed p =
        Parse(R"({"tracks": [{"id": "a"}, {"id": "b", "closed": true, "closed": false}],
                               "name": "x", "list": [[1, {"k": 1, "k": 2}]], "name": "y"})");
    ASSERT_EQ(p.errors.size(), 3u) << p.errors.ToString();
    EXPECT_TRUE(p.errors.Has(ContentErrorKind::Duplicate, "/tracks/1/closed"));
    EXPECT_TRUE(p.errors.Has(ContentErrorKind::Duplicate, "/list/0/1/k"));
    EXPECT_TRUE(p.errors.Has(ContentErrorKind::Duplicate, "/name"));
    // The same key in two different objects is fine.
    EXPECT_TRUE(Parse(R"([{"id": 1}, {"id": 2, "o": {"id": 3}}])").errors.empty());
}

TEST(JsonNode, Utf16TextIsNamedAsSuch) {
    // The length is passed explicitly because a C string would end at the first zero byte. The six
    // bytes are the mark FF FE, then a brace pair with a zero after each brace.
    const std::string utf16le("\xFF\xFE{\0}\0", 6);
    // Without a mark, only the zero byte after each ASCII character tells the encoding.
    const std::string noMark("{\0\"\0", 4);
    for (const std::string& text : {utf16le, noMark}) {
        const Parsed p = Parse(text);
        ASSERT_EQ(p.errors.size(), 1u);
        EXPECT_EQ(p.errors.all()[0].kind, ContentErrorKind::Syntax);
        EXPECT_NE(p.errors.all()[0].message.find("UTF-16"), std::string::npos)
            << p.errors.ToString();
    }
}

TEST(JsonNode, ADirectoryInPlaceOfAFileSaysSo) {
    const test::TempFolder dir;
    fs::create_directories(dir / "hud.json");
    ContentErrors errors;
    // The first argument is the real path on disk, the second the name to show; the message
    // expected below contains only the second.
    EXPECT_FALSE(ReadJsonFile((dir / "hud.json").string(), "content/hud.json", errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.all()[0].ToString(), "content/hud.json: is a directory, not a file");
}

TEST(JsonNode, UnknownMembersGetTheNearestKnownName) {
    struct Case {
        const char* member;
        const char* says;
    };
    // The suggestion ignores case ("Closed") and bridges a letter missing ("closd") or added
    // ("colour"). "somethingElse" is close to no known name, so the message lists them all
    // instead.
    const Case cases[] = {
        {"Closed", "(did you mean \"closed\"?)"},
        {"closd", "(did you mean \"closed\"?)"},
        {"Radius", "(did you mean \"radius\"?)"},
        {"Acceleraton", "(did you mean \"Acceleration\"?)"},
        {"neighbor", "(did you mean \"neighbour\"?)"},
        {"colour", "(did you mean \"color\"?)"},
        {"somethingElse", "(members here: closed, radius, Acceleration, neighbour, color)"},
    };
    for (const Case& c : cases) {
        // Every item is a pair starting with a string, so nlohmann::json builds an object.
        // "$schema" is not in the list of known members below, yet the single expected error shows
        // that it is accepted.
        nlohmann::json j = {{"$schema", "x"}, {"closed", true}, {c.member, 1}};
        ContentErrors errors;
        JsonNode node(j, "content/x.json", errors, "/o");
        node.KnownMembers({"closed", "radius", "Acceleration", "neighbour", "color"});
        ASSERT_EQ(errors.size(), 1u) << c.member;
        EXPECT_EQ(errors.all()[0].kind, ContentErrorKind::UnknownMember);
        EXPECT_EQ(errors.all()[0].path, std::string("/o/") + c.member);
        EXPECT_EQ(errors.all()[0].message,
                  std::string("unknown member \"") + c.member + "\" " + c.says)
            << errors.ToString();
    }
}

// A huge value is quoted by its beginning and its size, and a text beyond the bound is an error.
TEST(JsonNode, HugeValuesAreQuotedShortAndHugeTextsRefused) {
    const std::string huge(100000, 'x');
    // One huge text is used as a member name and as two values, which gives one unknown member and
    // two texts over the limit.
    nlohmann::json j = {{huge, 1}, {"id", huge}, {"color", huge}};
    ContentErrors errors;
    JsonNode node(j, "content/x.json", errors, "/o");
    node.KnownMembers({"id", "color"});
    // A refused text comes back as the empty fallback, not as a shortened value.
    EXPECT_EQ(node.String("id"), "");
    node.Color("color");
    ASSERT_EQ(errors.size(), 3u) << errors.ToString().substr(0, 1000);
    for (const ContentError& e : errors.all()) {
        EXPECT_LT(e.message.size(), 300u) << e.message.substr(0, 300);
        EXPECT_EQ(e.kind, e.path == "/o/id" || e.path == "/o/color"
                              ? ContentErrorKind::OutOfRange
                              : ContentErrorKind::UnknownMember);
    }
    EXPECT_NE(errors.ToString().find("\u2026 (100000 bytes)"), std::string::npos);
    EXPECT_NE(errors.ToString().find("a text of 100000 bytes; at most 1024 are allowed"),
              std::string::npos);
    EXPECT_EQ(ShownValue("short"), "short");
}

TEST(JsonNode, NamedOptionsSayWhatIsRequiredAndBounded) {
    const nlohmann::json j = {{"n", 7.5}, {"i", 3}, {"s", "x"}};
    ContentErrors errors;
    const JsonNode node(j, "f", errors);
    EXPECT_EQ(node.Float("n", {.min = 0.0f, .max = 10.0f}), 7.5f);
    // 7.5 exceeds the maximum of 5, so the call records an error at /n and returns the fallback 1
    // rather than clamping to 5.
    EXPECT_EQ(node.Float("n", {.max = 5.0f, .fallback = 1.0f}), 1.0f);
    EXPECT_EQ(node.Float("absent", {.required = false, .fallback = 2.0f}), 2.0f);
    EXPECT_EQ(node.Int("i", {.min = 4, .fallback = -1}), -1);
    EXPECT_EQ(node.String("absent", {.required = false, .fallback = "d"}), "d");
    EXPECT_FALSE(node.Bool("absent", {.required = false}));
    // Counted before the "gone" lookup adds a third error. The two so far are /n and /i; the
    // absent optional members add none.
    EXPECT_EQ(errors.size(), 2u) << errors.ToString();
    EXPECT_TRUE(errors.Has(ContentErrorKind::OutOfRange, "/n"));
    EXPECT_TRUE(errors.Has(ContentErrorKind::OutOfRange, "/i"));
    // With no options given a member is required, so its absence is an error.
    node.String("gone");
    EXPECT_TRUE(errors.Has(ContentErrorKind::Missing, "/gone"));
}

TEST(ContentErrors, ReportListsErrorsFirstThenWarningsThenASummary) {
    ContentErrors errors;
    errors.Warn(ContentErrorKind::Geometry, "content/levels/a.json", "/startPoints/1",
                "two start points on one spot");
    errors.Add(ContentErrorKind::Missing, "content/game.json", "/camera",
               "required member is missing");
    errors.Warn(ContentErrorKind::Inconsistent, "content/levels/b.json", "", "whole file");
    // The size counts errors only; the two warnings are left out.
    EXPECT_EQ(errors.size(), 1u);
    // The error comes first although it was added second, and the warnings keep their own order.
    // An empty path drops its whole segment, as in the line for b.json.
    EXPECT_EQ(errors.Report(),
              "error: content/game.json: /camera: required member is missing\n"
              "warning: content/levels/a.json: /startPoints/1: two start points on one spot\n"
              "warning: content/levels/b.json: whole file\n"
              "1 error, 2 warnings\n");
    ContentErrors onlyWarnings;
    onlyWarnings.Warn(ContentErrorKind::Geometry, "f", "/p", "m");
    EXPECT_TRUE(onlyWarnings.empty());
    ContentErrors both;
    both.Append(errors);
    EXPECT_EQ(both.warnings().size(), 2u);
    EXPECT_EQ(ContentErrors().Report(), "0 errors, 0 warnings\n");
}

}  // namespace
}  // namespace tp
