#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentErrors.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Material.h"
#include "game/DailyLevels.h"
#include "game/LevelRecords.h"
#include "game/SoundContent.h"
#include "hud/HudContent.h"
#include "shared/ColorMaps.h"
#include "track/LevelFile.h"

namespace tp {

// content/game.json: everything the main scene is authored with.
struct GameContent {
    struct Controller {
        float startSpeed = 2.0f;                // world units per second at launch
        float FinalSpeed = 4.0f;                // the ramp accelerates while below this
        float Aceleration = 0.02f;              // world units per second added per frame
        float CheckToWpDistangce = 0.35f;       // junction reach after a meeting, world units
        float CheckDistanceStartPoints = 0.8f;  // smallest distance of a new point to any start
    };
    struct MeshSettingsDesc {
        int resolution = 40;  // 1..100
        float ScaleX = 1.0f;  // trail width relative to the cross-section
    };
    struct BallPool {
        int poolCount = 64;
        float speed = 3.0f;    // follower speed given across a loop's seam, world units/s
        float radius = 0.16f;  // world units at scale 1 (the ball grows to 0.5 scale)
        ParticleSettings particles;
    };
    struct StartPointPool {
        int poolCount = 8;
        glm::vec3 StartScale{1.3f};
        glm::vec3 finalScale{1.0f};
        float radius = 0.22f;  // world units at scale 1
    };
    struct ModulePool {
        int poolCount = 64;
    };
    struct Portal {
        float radius = 0.45f;  // world units at scale 1 (portals rest at 0.5)
        MaterialRef material;
        ParticleSettings particles;
    };
    struct Camera {
        glm::vec3 position{0.0f, 0.0f, -20.0f};
        glm::vec3 lookAt{0.0f};
        float fieldOfView = 40.0f;  // vertical, degrees
        float nearClip = 0.3f;
        float farClip = 200.0f;
        // How each level is framed to fill the screen less the HUD; none keeps the authored
        // placement for every level.
        struct Frame {
            float margin = 16.0f;  // clear space around the balls, canvas units
            float fill = 0.9f;     // share of the binding free width or height the level spans
            float maxZoom = 3.0f;  // the camera comes at most this many times closer
        };
        std::optional<Frame> frame;
    };
    // A place in the camera's view: fractions of the screen from its bottom-left corner, at a
    // depth in front of the camera, so it follows the screen's shape and the camera.
    struct ViewPoint {
        glm::vec2 viewport{0.5f};  // 0..1
        float depth = 10.0f;       // world units, > near clip
    };
    // The extra celebration of a win, played when the win panel appears.
    struct Celebration {
        ParticleSettings particles;
        std::vector<ViewPoint> at;
    };
    struct Look {
        MaterialRef track;
        MaterialRef trackEdge;
        MaterialRef decoration;
        MaterialRef shadow;   // cast by a track lifted over others (a bridge)
        MaterialRef foliage;  // tree and bush decorations
        glm::vec4 backgroundTop{0.2f, 0.3f, 0.45f, 1.0f};
        glm::vec4 backgroundBottom{0.1f, 0.15f, 0.25f, 1.0f};
    };

    std::string dir;   // the content directory on disk
    std::string file;  // shown name of game.json
    Controller controller;
    MeshSettingsDesc meshSettings;
    ColorDataMap playerMaterial;
    std::vector<std::string> levels;      // level files relative to `dir`, in play order
    std::vector<std::string> randLevels;  // the rotation
    BallPool ballPool;
    StartPointPool startPointPool;
    ModulePool extrusionPool;
    ModulePool volumeMeshPool;
    ModulePool meshOutputPool;
    Portal portal;
    ParticleSettings finishParticles;
    std::vector<ViewPoint> finishBursts;  // where the finish effects play; none when empty
    Celebration celebration;
    Camera camera;
    glm::ivec2 referenceScreen{1080, 1920};
    Look look;
    std::string socialAppId;
    bool levelPicker = false;  // the debug level picker; designers turn it on
    // lossHelp: after this many losses in a row on a level, show a winning spot (0: never) and
    // offer to skip the level (0: never).
    int hintAfterLosses = 0;
    int skipAfterLosses = 0;
};

// All authored content: game.json and every level it lists, each level file parsed once
// (a file listed twice is one template).
struct ContentSet {
    GameContent game;
    HudContent hud;                     // content/hud.json
    SoundContent sound;                 // content/sound.json, when there is one
    LevelRecords records;               // content/records.json, when there is one
    std::vector<LevelFile> levelFiles;  // one per distinct file, in first-listed order
    std::vector<int> levels;            // indices into levelFiles
    std::vector<int> randLevels;        // indices into levelFiles
    [[nodiscard]] int FindFile(const std::string& relative) const;
    std::vector<std::string> levelFileNames;  // relative names of levelFiles
    // The daily levels (daily.json): level files among levelFiles, or made from seeds of
    // dailyRecipe when played.
    std::vector<DailyLevel> daily;
    std::shared_ptr<const GeneratorRecipe> dailyRecipe;
    std::string dailyFile;  // shown name of daily.json
    int dailyEpoch = 0;     // days since 1970-01-01 of the list's first day
};

// The content directory: a given one, $TRACKPAINT_CONTENT, the installed one next to the
// executable, or the source tree's.
std::string DefaultContentDir();

// Reads a parsed game.json; `dir` is the content directory its level lists are relative to.
GameContent ParseGameContent(const nlohmann::json& json, const std::string& dir,
                             const std::string& shown, ContentErrors& errors);
// Reads game.json and the levels it lists and checks them, also against each other.
ContentSet LoadContent(const std::string& dir, ContentErrors& errors);
// Reads and checks game.json and hud.json only; levels are then added with AddLevelFile.
ContentSet LoadGameAndHud(const std::string& dir, ContentErrors& errors);
// Reads one extra level file (sim --level) into the set with the same checks.
int AddLevelFile(ContentSet& set, const std::string& diskPath, ContentErrors& errors);
// Reads a level from its JSON text with every check a level file of the set gets; usable only
// when no error was added.
LevelFile ReadLevelText(const ContentSet& set, const std::string& text, const std::string& shown,
                        ContentErrors& errors);
// A level named by its content-relative name ("levels/x.json") or by a disk path: the set's own
// entry when it is one of the set's files, else the file added with AddLevelFile.
int FindOrAddLevelFile(ContentSet& set, const std::string& nameOrPath, ContentErrors& errors);
// Checks that need both game.json and a level (colours, pools, speeds).
void CheckLevelAgainstGame(const GameContent& game, const LevelFile& level, ContentErrors& errors);

}  // namespace tp
