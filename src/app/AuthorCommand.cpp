/*
 * Adds the `author` command, whose two operations change a level file by way of a live copy of the
 * level. Each one loads the file, lets the level's own methods work on an instance in a scratch
 * engine, and carries the outcome back into the file's ordered JSON, so keys it does not touch
 * keep their values and order. The JSON as first read stays beside the edited one, and comparing
 * the two decides what is reported and whether anything is written. A write first copies the old
 * file to a numbered backup. The exit code is 0 when the work is done or there is none, and 2 when
 * loading or writing reports an error.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Commands.h"
#include "engine/content/ContentJson.h"
#include "engine/content/JsonNode.h"
#include "engine/painting/PaintableComponent.h"
#include "engine/scene/Engine.h"
#include "track/Level.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"

namespace tp::app {

namespace {

namespace fs = std::filesystem;

// The first free FILE.bak.N: every write keeps the file it replaces, and no backup is lost.
std::string NextBackup(const std::string& file) {
    std::error_code ec;
    // Takes the first gap, not the number after the highest: with .bak.1 and .bak.3 present it
    // returns .bak.2, so the highest number need not be the newest backup.
    for (int n = 1;; ++n) {
        const std::string candidate = file + ".bak." + std::to_string(n);
        // symlink_status looks at the name itself, so a dangling link counts as taken too.
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

// Writes `json` over `file` in the compact content form, keeping the old file as a backup.
bool WriteBack(const std::string& file, const nlohmann::ordered_json& json) {
    std::error_code ec;
    const std::string backup = NextBackup(file);
    // With copy_options::none an existing target is an error, so a name taken since NextBackup
    // looked is reported, not overwritten. The level file has not been touched at this point.
    fs::copy_file(file, backup, fs::copy_options::none, ec);
    if (ec) {
        std::cerr << "trackpaint author: cannot keep " << backup << ": " << ec.message() << "\n";
        return false;
    }
    // The new text is built beside the level file, so the rename below stays within one folder and
    // swaps in the whole file at once instead of truncating the old one in place.
    const std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << DumpContentJson(json);
        if (!out) {
            std::cerr << "trackpaint author: cannot write " << file << "\n";
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        std::cerr << "trackpaint author: cannot replace " << file << ": " << ec.message() << "\n";
        return false;
    }
    std::cout << "kept the old file as " << backup << "\n";
    return true;
}

// One line per JSON path whose value differs: "/playerPointCount: 3 -> 2".
void ListChanges(const nlohmann::ordered_json& before, const nlohmann::ordered_json& after,
                 const std::string& path, std::vector<std::string>& out) {
    if (before == after) return;
    if (before.is_object() && after.is_object()) {
        // Removed keys are listed first, then added and changed ones in the order of the new
        // object.
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!after.contains(it.key())) out.push_back(path + "/" + it.key() + ": removed");
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (!before.contains(it.key()))
                out.push_back(path + "/" + it.key() + ": added " + it.value().dump());
            else
                ListChanges(before[it.key()], it.value(), path + "/" + it.key(), out);
        }
        return;
    }
    // Arrays of equal length are compared element by element. When the length differs, an index no
    // longer names the same element, so the whole array is printed: [1,2] to [1,2,3] gives one
    // line with both arrays.
    if (before.is_array() && after.is_array() && before.size() == after.size()) {
        for (std::size_t i = 0; i < before.size(); ++i)
            ListChanges(before[i], after[i], path + "/" + std::to_string(i), out);
        return;
    }
    out.push_back(path + ": " + before.dump() + " -> " + after.dump());
}

// Writes the new form of a level file when anything changed and says what did.
int Rewrite(const std::string& path, const std::string& oldText,
            const nlohmann::ordered_json& before, const nlohmann::ordered_json& after) {
    std::vector<std::string> changes;
    ListChanges(before, after, "", changes);
    // Equal values are not enough to skip the write: a file with the same content but other
    // spacing is still rewritten. Only when the text matches as well is no backup made.
    if (changes.empty() && DumpContentJson(after) == oldText) {
        std::cout << path << ": nothing to change\n";
        return 0;
    }
    for (const std::string& c : changes) std::cout << path << ": " << c << "\n";
    if (changes.empty()) std::cout << path << ": same content, written in the compact form\n";
    return WriteBack(path, after) ? 0 : 2;
}

// A level file as parsed and as JSON, and a live instance of it in a scratch engine.
struct Loaded {
    LevelFile file;
    // The file's text as read, which Rewrite compares with the compact form.
    std::string text;
    nlohmann::ordered_json json;
    // Held by pointer so that the engine keeps its address when Loaded is moved out of Load, and
    // `instance` stays valid.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Template> level;
    // Not owned here; use it only while `engine` lives.
    Level* instance = nullptr;
};

std::optional<Loaded> Load(const std::string& path) {
    ContentErrors errors;
    Loaded l;
    l.file = ParseLevelFile(path, path, errors);
    if (!errors.empty()) {
        std::cerr << errors.ToString();
        return std::nullopt;
    }
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    l.text = text.str();
    // The file is read a second time as plain JSON because the edits are made on this form, which
    // keeps the key order. Malformed text would throw here, so the parser that collects errors
    // goes first.
    l.json = nlohmann::ordered_json::parse(l.text);
    l.engine = std::make_unique<Engine>();
    l.engine->log().SetEchoToStderr(false);
    l.level = MakeLevelTemplate(std::make_shared<const LevelFile>(l.file), LevelLook{});
    l.instance = l.level->Instantiate(*l.engine).GetComponent<Level>();
    return l;
}

int Collect(const std::string& path) {
    auto loaded = Load(path);
    if (!loaded) return 2;
    Level& level = *loaded->instance;
    // Called for its effect on levelInfo, which the lines below read.
    level.GetLevelInfo();
    const nlohmann::ordered_json before = loaded->json;
    nlohmann::ordered_json json = before;
    // The record lists the active start points in hierarchy order. The file keeps what the record
    // leaves out and the designer wrote: the inactive start points (in their places), the
    // tutorial points and the player's colour, so the result still passes check.
    std::vector<nlohmann::ordered_json> active;
    // Finds the JSON entry of each recorded start point through its object's name: "start 2"
    // yields 2, so startPoints[2] is copied whole. The names must keep this form and the file's
    // numbering.
    for (StartPoint* sp : level.levelInfo->playerStarts) {
        const std::size_t index = std::stoul(sp->gameObject().name().substr(6));  // "start <index>"
        active.push_back(before["startPoints"][index]);
    }
    // Fills only the active places, in the record's order. With entries A, B (inactive), C and a
    // record of C, A, the result is C, B, A. An entry without "active" counts as active, and at()
    // throws if the record holds fewer points than the file has active places.
    std::size_t next = 0;
    for (auto& entry : json["startPoints"])
        if (entry.value("active", true)) entry = active.at(next++);
    json["playerPointCount"] = level.levelInfo->playerPointCount;
    return Rewrite(path, loaded->text, before, json);
}

int Paintable(const std::string& path, bool add) {
    auto loaded = Load(path);
    if (!loaded) return 2;
    Level& level = *loaded->instance;
    if (add)
        level.CreatePainted();
    else
        level.DestroyPainted();
    // Runs before the meshes are asked for their components, so that the scan sees the level after
    // the removal.
    loaded->engine->CollectDestroyed();
    const nlohmann::ordered_json before = loaded->json;
    nlohmann::ordered_json json = before;
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < json["tracks"].size(); ++i) {
        const std::string id = json["tracks"][i]["id"];
        // The flag is read back from the meshes, not assumed from `add`. One mesh with the
        // component makes the track paintable; a track with no container counts as not paintable.
        bool painted = false;
        if (SplineContainer* c = FindTrack(level.levelInfo->containers, id))
            for (Transform* m : c->meshes)
                painted = painted || m->gameObject().GetComponent<PaintableComponent>();
        if (painted)
            json["tracks"][i]["paintable"] = true;
        else
            json["tracks"][i].erase("paintable");
        // Compares values, not keys: a "paintable": false that was erased above equals the
        // default, so it is no change and does not cause a write on its own.
        if (json["tracks"][i].value("paintable", false) !=
            before["tracks"][i].value("paintable", false))
            changed.push_back(id);
    }
    std::string list;
    for (const std::string& id : changed) list += (list.empty() ? "" : ", ") + id;
    if (changed.empty())
        std::cout << path << ": every track is already " << (add ? "paintable" : "not paintable")
                  << "\n";
    else
        std::cout << path << ": " << (add ? "made paintable: " : "no longer paintable: ") << list
                  << "\n";
    if (changed.empty()) return 0;
    return WriteBack(path, json) ? 0 : 2;
}

}  // namespace

void AddAuthorCommand(CLI::App& app) {
    CLI::App* author = app.add_subcommand("author", "Authoring operations on level files");
    author->require_subcommand(1);
    // The callback runs at parse time, after this function has returned, so the option's target
    // lives in a shared string that the lambda keeps alive.
    auto collectPath = std::make_shared<std::string>();
    CLI::App* collect = author->add_subcommand(
        "collect",
        "Rebuild a level's record from its objects; say what changed (keeps LEVEL.bak.N)");
    collect->add_option("LEVEL", *collectPath, "Level file")->required();
    collect->callback([collectPath] { SetExitCode(Collect(*collectPath)); });

    auto paintPath = std::make_shared<std::string>();
    auto mode = std::make_shared<std::string>();
    CLI::App* paintable = author->add_subcommand(
        "paintable",
        "Add or remove paintable surfaces; say which tracks changed (keeps LEVEL.bak.N)");
    // With other words refused here, the callback can take anything but "add" to mean remove.
    paintable->add_option("MODE", *mode, "add or remove")
        ->required()
        ->check(CLI::IsMember({"add", "remove"}));
    paintable->add_option("LEVEL", *paintPath, "Level file")->required();
    paintable->callback([paintPath, mode] { SetExitCode(Paintable(*paintPath, *mode == "add")); });
}

}  // namespace tp::app
