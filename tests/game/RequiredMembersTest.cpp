// Each loader's required members against its schema's "required" lists: for every member of
// every object in the shipped and fixture files, a copy without it must get a Missing error
// exactly when the schema requires it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameContent.h"
#include "hud/HudContent.h"
#include "support/Sweep.h"
#include "track/LevelFile.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A file that is absent or malformed makes parse throw, which gtest reports as a failure of the
// running test.
json Load(const fs::path& path) {
    return json::parse(std::ifstream(path));
}

// Walks a document beside its schema, following properties, items, prefixItems,
// additionalProperties, $ref and allOf, and hands every object of the document to `visit` with
// the members its schema always requires and those it requires only in some case (oneOf, then).
class SchemaWalk {
public:
    using Visit = std::function<void(const std::string& path, const json& object,
                                     const std::set<std::string>& always,
                                     const std::set<std::string>& sometimes)>;
    // The walk keeps its own copy of the schema, because the pointers it passes around point into
    // it.
    SchemaWalk(json schema, Visit visit) : root_(std::move(schema)), visit_(std::move(visit)) {}
    // The empty path is the JSON pointer of the whole document, so visitors can use each path
    // directly to find the object again.
    void Run(const json& doc) { Walk({&root_}, doc, ""); }

private:
    // Handles references within the same schema: "#/$defs/point" loses its "#" and becomes the
    // JSON pointer "/$defs/point", looked up from the root. A pointer that leads nowhere throws.
    const json& Resolve(const json& s) const {
        if (s.is_object() && s.contains("$ref"))
            return root_.at(json::json_pointer(s["$ref"].get<std::string>().substr(1)));
        return s;
    }
    // The schema and every schema it brings in through $ref and allOf.
    void Expand(const json& s, std::vector<const json*>& out) const {
        // A schema may also be plain true or false, which has no members to follow.
        if (!s.is_object()) return;
        out.push_back(&s);
        // The schema holding the $ref is already in the list, so members written beside the
        // reference count too. Schemas must not lead back to themselves through $ref and allOf
        // alone, as nothing here would end that loop; recursion through properties or items ends
        // with the document.
        if (s.contains("$ref")) Expand(Resolve(s), out);
        if (s.contains("allOf"))
            for (const json& part : s["allOf"]) Expand(part, out);
    }
    // Takes a list because several schemas can govern one value at once, for instance a property
    // described in two parts of an allOf. Their required lists are merged into one set.
    void Walk(const std::vector<const json*>& schemas, const json& doc, const std::string& path) {
        std::vector<const json*> all;
        for (const json* s : schemas) Expand(*s, all);
        if (doc.is_object()) {
            std::set<std::string> always, sometimes;
            for (const json* s : all) {
                for (const json& r : s->value("required", json::array()))
                    always.insert(r.get<std::string>());
                // Which alternative applies is not worked out. If one requires "a" and another
                // "b", both names go into `sometimes`, and the same goes for what a "then"
                // requires.
                for (const json& alt : s->value("oneOf", json::array()))
                    for (const json& r : alt.value("required", json::array()))
                        sometimes.insert(r.get<std::string>());
                if (s->contains("then"))
                    for (const json& r : (*s)["then"].value("required", json::array()))
                        sometimes.insert(r.get<std::string>());
            }
            // Objects that no schema describes are visited as well, with both sets empty.
            visit_(path, doc, always, sometimes);
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                std::vector<const json*> sub;
                for (const json* s : all) {
                    // Within one schema a named property takes precedence, and
                    // additionalProperties serves only the keys not named there. Each schema in
                    // the list decides this for itself.
                    if (s->contains("properties") && (*s)["properties"].contains(it.key()))
                        sub.push_back(&(*s)["properties"][it.key()]);
                    else if (s->contains("additionalProperties") &&
                             (*s)["additionalProperties"].is_object())
                        sub.push_back(&(*s)["additionalProperties"]);
                }
                // Keys are joined unescaped, so they must be free of "/" and "~" for the path to
                // work as a JSON pointer.
                Walk(sub, it.value(), path + "/" + it.key());
            }
        } else if (doc.is_array()) {
            for (std::size_t i = 0; i < doc.size(); ++i) {
                std::vector<const json*> sub;
                for (const json* s : all) {
                    // Leading elements go by position and the rest by "items": with two
                    // prefixItems, elements 0 and 1 use those and element 2 onward uses "items".
                    if (s->contains("prefixItems") && i < (*s)["prefixItems"].size())
                        sub.push_back(&(*s)["prefixItems"][i]);
                    else if (s->contains("items") && (*s)["items"].is_object())
                        sub.push_back(&(*s)["items"]);
                }
                Walk(sub, doc[i], path + "/" + std::to_string(i));
            }
        }
    }
    json root_;
    Visit visit_;
};

// Both kind and path must match exactly: a Missing error elsewhere, or another kind of error at
// this path, does not count.
bool HasMissingAt(const ContentErrors& errors, const std::string& path) {
    for (const ContentError& e : errors.all())
        if (e.kind == ContentErrorKind::Missing && e.path == path) return true;
    return false;
}

// Removes each member in turn and compares the loader's verdict with the schema's.
void HoldAgainstSchema(const std::string& schemaName, const fs::path& file,
                       const std::function<void(const json&, ContentErrors&)>& load,
                       int stride = 1) {
    const json doc = Load(file);
    {
        // The untouched file must load without errors, or a Missing error found later could not be
        // blamed on the removed member. A failed ASSERT leaves only this function, so the caller
        // goes on with its next file.
        ContentErrors errors;
        load(doc, errors);
        ASSERT_TRUE(errors.empty()) << file << "\n" << errors.ToString();
    }
    int checked = 0;
    // Counts the members that could be tested, while `checked` counts those that were. With a
    // stride of 7 the members numbered 0, 7, 14 and so on are taken.
    int seen = 0;
    SchemaWalk walk(
        Load(fs::path(TP_SOURCE_CONTENT_DIR) / "schema" / (schemaName + ".schema.json")),
        [&](const std::string& path, const json& object, const std::set<std::string>& always,
            const std::set<std::string>& sometimes) {
            for (auto it = object.begin(); it != object.end(); ++it) {
                // The walk cannot tell whether such a member is needed in this object, so there is
                // no verdict to compare with.
                if (sometimes.count(it.key())) continue;
                if (seen++ % stride != 0) continue;
                // Starts from the whole document each time, so exactly one member is gone when the
                // loader runs.
                json copy = doc;
                copy.at(json::json_pointer(path)).erase(it.key());
                ContentErrors errors;
                load(copy, errors);
                const std::string member = path + "/" + it.key();
                // Works in both directions: a required member the loader lets pass fails, and so
                // does an optional one it reports as missing.
                EXPECT_EQ(HasMissingAt(errors, member), always.count(it.key()) == 1)
                    << file.filename() << " without " << member << ": the schema "
                    << (always.count(it.key()) ? "requires it" : "does not require it")
                    << "; the loader says:\n"
                    << errors.ToString();
                ++checked;
            }
        });
    walk.Run(doc);
    // Guards against a walk that finds next to nothing and so passes without testing. At a stride
    // of 7 it takes at least 36 eligible members to get the six checks needed.
    EXPECT_GT(checked, 5) << file;
}

TEST(RequiredMembers, LevelLoaderAgreesWithTheLevelSchema) {
    std::vector<fs::path> files;
    for (const char* dir : {TP_SOURCE_CONTENT_DIR "/levels", TP_FIXTURES_DIR "/levels"})
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    ASSERT_GE(files.size(), 4u);
    // Directory iteration has no set order; sorting makes a sample pick the same files on each
    // run.
    std::sort(files.begin(), files.end());
    for (const std::size_t i : test::SweepIndices(files.size(), 8)) {
        const fs::path& f = files[i];
        HoldAgainstSchema("level", f, [](const json& j, ContentErrors& errors) {
            // The parser takes text, so the copy is dumped again. The parsed level is dropped
            // because only the errors matter.
            ParseLevelJson(j.dump(), "levels/x.json", errors);
        });
    }
}

TEST(RequiredMembers, GameLoaderAgreesWithTheGameSchema) {
    for (const char* dir : {TP_SOURCE_CONTENT_DIR, TP_FIXTURES_DIR})
        HoldAgainstSchema("game", fs::path(dir) / "game.json",
                          [dir](const json& j, ContentErrors& errors) {
                              ParseGameContent(j, dir, "content/game.json", errors);
                          });
}

TEST(RequiredMembers, HudLoaderAgreesWithTheHudSchema) {
    for (const char* dir : {TP_SOURCE_CONTENT_DIR, TP_FIXTURES_DIR})
        HoldAgainstSchema(
            "hud", fs::path(dir) / "hud.json",
            [dir](const json& j, ContentErrors& errors) {
                ParseHudContent(j, dir, "content/hud.json", errors);
            },
            // Each reload of the HUD is slow under the sanitizers: there every
            // few members are taken.
            test::SweepCount(1, 7));
}

}  // namespace
}  // namespace tp
