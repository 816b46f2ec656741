#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "platform/content/JsonNode.h"
#include "platform/engine/Engine.h"
#include "platform/painting/PaintableComponent.h"
#include "track/Level.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"

namespace tp::app {

namespace {

namespace fs = std::filesystem;

// Writes `json` over `file`, keeping the old file as FILE.bak.
bool WriteBack(const std::string& file, const nlohmann::ordered_json& json) {
    std::error_code ec;
    fs::copy_file(file, file + ".bak", fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::cerr << "trackpaint author: cannot keep " << file << ".bak: " << ec.message() << "\n";
        return false;
    }
    const std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << json.dump(2) << "\n";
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
    return true;
}

// A level file as parsed and as JSON, and a live instance of it in a scratch engine.
struct Loaded {
    LevelFile file;
    nlohmann::ordered_json json;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Template> level;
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
    l.json = nlohmann::ordered_json::parse(in);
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
    level.GetLevelInfo();
    nlohmann::ordered_json& json = loaded->json;
    // The collected start points, in hierarchy order; the objects are named "start <index>".
    nlohmann::ordered_json starts = nlohmann::ordered_json::array();
    for (StartPoint* s : level.levelInfo->playerStarts) {
        const std::size_t index = std::stoul(s->gameObject().name().substr(6));
        starts.push_back(json["startPoints"][index]);
    }
    const std::size_t droppedStarts = json["startPoints"].size() - starts.size();
    json["startPoints"] = starts;
    json["playerPointCount"] = level.levelInfo->playerPointCount;
    if (json.contains("tutorialPoints")) {
        std::cout << "dropped: tutorialPoints (" << json["tutorialPoints"].size() << " points)\n";
        json.erase("tutorialPoints");
    }
    if (json.value("playerColor", std::string("ORANGE")) != "ORANGE")
        std::cout << "dropped: playerColor " << json["playerColor"].get<std::string>() << " (now ORANGE)\n";
    json["playerColor"] = "ORANGE";
    if (droppedStarts > 0) std::cout << "dropped: " << droppedStarts << " inactive start points\n";
    if (json.value("tutorialLevel", false))
        std::cout << "note: the level is still a tutorial level; add its tutorialPoints before playing it\n";
    return WriteBack(path, json) ? 0 : 2;
}

int Paintable(const std::string& path, bool add) {
    auto loaded = Load(path);
    if (!loaded) return 2;
    Level& level = *loaded->instance;
    if (add) level.CreatePainted();
    else level.DestroyPainted();
    loaded->engine->CollectDestroyed();
    nlohmann::ordered_json& json = loaded->json;
    for (std::size_t i = 0; i < json["tracks"].size(); ++i) {
        const std::string id = json["tracks"][i]["id"];
        bool painted = false;
        if (SplineContainer* c = FindTrack(level.levelInfo->containers, id))
            for (Transform* m : c->meshes) painted = painted || m->gameObject().GetComponent<PaintableComponent>();
        if (painted) json["tracks"][i]["paintable"] = true;
        else json["tracks"][i].erase("paintable");
    }
    return WriteBack(path, json) ? 0 : 2;
}

}  // namespace

void AddAuthorCommand(CLI::App& app) {
    CLI::App* author = app.add_subcommand("author", "Authoring operations on level files");
    author->require_subcommand(1);
    auto collectPath = std::make_shared<std::string>();
    CLI::App* collect = author->add_subcommand("collect", "Rebuild a level's record from its objects (keeps LEVEL.bak)");
    collect->add_option("LEVEL", *collectPath, "Level file")->required();
    collect->callback([collectPath] { SetExitCode(Collect(*collectPath)); });

    auto paintPath = std::make_shared<std::string>();
    auto mode = std::make_shared<std::string>();
    CLI::App* paintable = author->add_subcommand("paintable", "Add or remove paintable surfaces (keeps LEVEL.bak)");
    paintable->add_option("MODE", *mode, "add or remove")->required()->check(CLI::IsMember({"add", "remove"}));
    paintable->add_option("LEVEL", *paintPath, "Level file")->required();
    paintable->callback([paintPath, mode] { SetExitCode(Paintable(*paintPath, *mode == "add")); });
}

}  // namespace tp::app
