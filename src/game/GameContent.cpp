/*
 * Reads game.json and the level files it lists into one ContentSet, and checks that the pieces fit
 * each other. Problems go into the shared ContentErrors while reading carries on with defaults, so
 * one load can report several and a returned set may still be unfit to play. LoadContent reads the
 * game settings and the HUD first, because each level is then checked against both. The listed
 * levels enter through AddLevel, which keeps levelFiles and levelFileNames in step; the play lists
 * hold indexes into them.
 */
#include "game/GameContent.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/content/BoundedFile.h"
#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "engine/math/FloatText.h"
#include "engine/scene/Time.h"
#include "shared/ContentSpellings.h"
#include "shared/MeetDistance.h"
#include "track/LevelBuilder.h"
#include "track/LevelChecker.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// Pools are made at start-up; this is far beyond what any level uses.
constexpr int kMaxPoolCount = 10000;

// Head-on balls close in by twice their speed each frame. Once that step reaches twice the
// meeting distance, two balls could go from farther than it apart on one side to farther than
// it on the other between two checks, and pass through each other: 12 units per second.
constexpr float kMaxBallSpeed = kMeetDistance * kFramesPerSecond;

// Optional values left out keep what a default Material holds, since each fallback is the member's
// own current value. The name comes from the file or, failing that, from the caller. The colour is
// read without a fallback, unlike the rest.
MaterialRef ReadMaterial(const JsonNode& node, const std::string& fallbackName) {
    auto m = std::make_shared<Material>();
    node.KnownMembers({"name", "color", "ambient", "rim", "unlit"});
    m->name = node.String("name", {.required = false, .fallback = fallbackName});
    m->color = node.Color("color");
    m->ambient = node.Float("ambient",
                            {.required = false, .min = 0.0f, .max = 1.0f, .fallback = m->ambient});
    m->rim = node.Float("rim", {.required = false, .min = 0.0f, .max = 1.0f, .fallback = m->rim});
    m->unlit = node.Bool("unlit", {.required = false, .fallback = m->unlit});
    return m;
}

// Hands back a material whether or not the object is there, so the caller never stores a null one.
// Without the object it is a default Material with just the given name; `required` is passed on to
// the lookup and does not change the result.
MaterialRef ReadMaterialAt(const JsonNode& parent, std::string_view key, const std::string& name,
                           bool required = true) {
    auto n = parent.Object(key, {.required = required});
    if (!n) return std::make_shared<Material>(Material{.name = name});
    return ReadMaterial(*n, name);
}

// Starts from the defaults of ParticleSettings and lets the object override them one by one. With
// no object the defaults come back untouched, so an effect left out of the content still has a
// full set of settings.
ParticleSettings ReadParticles(const JsonNode& parent, std::string_view key) {
    ParticleSettings p;
    auto n = parent.Object(key, {.required = false});
    if (!n) return p;
    n->KnownMembers({"burst", "rate", "loop", "duration", "lifetime", "speed", "spread",
                     "startSize", "endSize", "endAlpha", "gravity", "additive", "maxParticles"});
    auto number = [&](std::string_view name, float& value, float min, float max) {
        value = n->Float(name, {.required = false, .min = min, .max = max, .fallback = value});
    };
    p.burst = n->Int("burst", {.required = false, .min = 0, .max = 1000, .fallback = p.burst});
    number("rate", p.rate, 0.0f, 1000.0f);
    p.loop = n->Bool("loop", {.required = false, .fallback = p.loop});
    number("duration", p.duration, 0.0f, 60.0f);
    number("lifetime", p.lifetime, 0.01f, 60.0f);
    number("speed", p.speed, 0.0f, 100.0f);
    number("spread", p.spread, 0.0f, 1.0f);
    number("startSize", p.startSize, 0.0f, 10.0f);
    number("endSize", p.endSize, 0.0f, 10.0f);
    number("endAlpha", p.endAlpha, 0.0f, 1.0f);
    number("gravity", p.gravity, -100.0f, 100.0f);
    p.additive = n->Bool("additive", {.required = false, .fallback = p.additive});
    p.maxParticles = n->Int(
        "maxParticles", {.required = false, .min = 1, .max = 10000, .fallback = p.maxParticles});
    return p;
}

// Each burst is a particle system drawn at the win: a few make a celebration, thousands a stall.
constexpr std::size_t kMaxViewPoints = 16;
// Far beyond any play sequence.
constexpr std::size_t kMaxLevelFiles = 1024;

// A missing key means no points and is no error. An entry that is not an object is reported and
// dropped, but an object with a bad viewport stays in the list, so the result can have entries
// even when errors were recorded.
std::vector<GameContent::ViewPoint> ReadViewPoints(const JsonNode& parent, std::string_view key) {
    std::vector<GameContent::ViewPoint> out;
    if (!parent.Has(key)) return out;
    for (const JsonNode& e : parent.Array(key, {.maxSize = kMaxViewPoints})) {
        if (!e.IsObject()) {
            e.Error(ContentErrorKind::WrongType, "expected {\"viewport\": [x, y], \"depth\": d}");
            continue;
        }
        e.KnownMembers({"viewport", "depth"});
        GameContent::ViewPoint p;
        if (auto v = e.Member("viewport")) {
            const auto& j = v->json();
            // The order of these tests matters: the size is known before j[0] and j[1] are
            // touched, and both are known to be numbers before get<float>, which throws on a
            // string, for instance.
            if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
                v->Error(ContentErrorKind::WrongType, "expected [x, y], fractions of the screen");
            } else {
                p.viewport = glm::vec2(j[0].get<float>(), j[1].get<float>());
                if (p.viewport.x < 0.0f || p.viewport.x > 1.0f || p.viewport.y < 0.0f ||
                    p.viewport.y > 1.0f)
                    v->Error(ContentErrorKind::OutOfRange,
                             "viewport points are fractions 0..1 of the screen");
            }
        }
        p.depth = e.Float("depth", {.min = 0.5f, .max = 1000.0f, .fallback = p.depth});
        out.push_back(p);
    }
    return out;
}

// Returns the accepted names as written, in order and with repeats, because the list is a play
// order; AddLevel later maps repeats to one template. Each refused entry gets an error and is
// skipped, so the result can be shorter than the list.
std::vector<std::string> ReadFileList(const JsonNode& root, std::string_view key,
                                      const std::string& dir) {
    std::vector<std::string> out;
    for (const JsonNode& e : root.Array(key, {.maxSize = kMaxLevelFiles})) {
        auto s = e.AsString();
        if (!s) continue;
        const fs::path rel(*s);
        // Joining dir with an absolute path would drop dir, as an absolute right side of /
        // replaces the left. The dots are looked for in the plain text, so "../a.json",
        // "x/../a.json" and also "a..b.json" are refused.
        if (rel.is_absolute() || s->find("..") != std::string::npos) {
            e.Error(ContentErrorKind::OutOfRange,
                    "level files are named relative to the content directory, "
                    "without \"..\": \"" +
                        *s + "\"");
            continue;
        }
        // Never throws: a name too long, a symlink loop or an unreadable folder is an error here.
        std::error_code ec;
        const fs::file_status status = fs::status(fs::path(dir) / rel, ec);
        // A missing file can set ec as well. That one code is let through so the entry gets the
        // plainer "no level file" message below; other errors, such as a folder that may not be
        // searched, end here.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            e.Error(ContentErrorKind::Unreadable,
                    "cannot reach level file \"" + *s + "\": " + ec.message());
            continue;
        }
        if (fs::is_directory(status)) {
            e.Error(ContentErrorKind::UnknownReference,
                    "\"" + *s + "\" is a directory, not a level file");
            continue;
        }
        if (status.type() == fs::file_type::not_found) {
            e.Error(ContentErrorKind::UnknownReference, "no level file \"" + *s + "\"");
            continue;
        }
        if (!fs::is_regular_file(status)) {
            e.Error(ContentErrorKind::Unreadable,
                    "level file \"" + *s + "\" " + NotARegularFile((fs::path(dir) / rel).string()));
            continue;
        }
        out.push_back(*s);
    }
    return out;
}

// The controller's tuning, and the speeds that keep head-on balls from passing each other.
void ReadController(const JsonNode& root, GameContent& g) {
    if (auto c = root.Object("controller")) {
        c->KnownMembers({"startSpeed", "FinalSpeed", kAccelerationSpelling.correct,
                         kAccelerationSpelling.old, kCheckToWpDistanceSpelling.correct,
                         kCheckToWpDistanceSpelling.old, "CheckDistanceStartPoints"});
        // Two spellings of this key are accepted. The one chosen here serves both the reading and
        // the error below, so the message points at the name that was read.
        const std::string_view acceleration =
            c->Spelling(kAccelerationSpelling.correct, kAccelerationSpelling.old);
        const std::string_view reach =
            c->Spelling(kCheckToWpDistanceSpelling.correct, kCheckToWpDistanceSpelling.old);
        g.controller.startSpeed = c->Float("startSpeed", {.fallback = g.controller.startSpeed});
        g.controller.FinalSpeed = c->Float("FinalSpeed", {.fallback = g.controller.FinalSpeed});
        g.controller.Aceleration = c->Float(acceleration, {.fallback = g.controller.Aceleration});
        g.controller.CheckToWpDistangce =
            c->Float(reach, {.min = 0.0f, .fallback = g.controller.CheckToWpDistangce});
        g.controller.CheckDistanceStartPoints =
            c->Float("CheckDistanceStartPoints",
                     {.min = 0.0f, .fallback = g.controller.CheckDistanceStartPoints});
        // startSpeed and Aceleration are read above without a minimum and tested here, with
        // messages that say what would go wrong. Zero is refused for startSpeed but allowed for
        // Aceleration.
        if (g.controller.startSpeed <= 0.0f)
            c->ErrorAt("startSpeed", ContentErrorKind::OutOfRange,
                       "startSpeed must be above 0, or balls never move");
        if (g.controller.Aceleration < 0.0f)
            c->ErrorAt(acceleration, ContentErrorKind::OutOfRange,
                       "Acceleration must be at least 0, or balls slow down");
        // The top speed counts one Aceleration on top of FinalSpeed, and startSpeed may lie above
        // both. With startSpeed 5, FinalSpeed 10 and Aceleration 1 it is 11 and passes the limit
        // of 12; with FinalSpeed 11.5 it is 12.5 and is refused.
        const float top =
            std::max(g.controller.startSpeed, g.controller.FinalSpeed + g.controller.Aceleration);
        if (top >= kMaxBallSpeed)
            c->ErrorAt("FinalSpeed", ContentErrorKind::OutOfRange,
                       "balls could reach " + FormatFloat(top) +
                           " units per second; keep the larger of startSpeed and FinalSpeed + "
                           "Acceleration below " +
                           FormatFloat(kMaxBallSpeed) +
                           " so head-on balls cannot pass each other between two frames");
    }
}

void ReadMeshSettings(const JsonNode& root, GameContent& g) {
    if (auto m = root.Object("meshSettings")) {
        m->KnownMembers({"resolution", "ScaleX"});
        g.meshSettings.resolution =
            m->Int("resolution", {.min = 1, .max = 100, .fallback = g.meshSettings.resolution});
        g.meshSettings.ScaleX =
            m->Float("ScaleX", {.min = 0.01f, .max = 10.0f, .fallback = g.meshSettings.ScaleX});
    }
}

// The look of each colour, in the authored order.
void ReadPlayerMaterial(const JsonNode& root, GameContent& g) {
    if (auto pm = root.Object("playerMaterial")) {
        for (auto& [name, node] : pm->Members()) {
            auto color = PlayerColorFromName(name);
            if (!color) {
                node.Error(
                    ContentErrorKind::UnknownReference,
                    "unknown colour \"" + name +
                        "\" (colours: ORANGE, RED, BLUE, GREEN, PINK, BLACK, VIOLET, BROWN)");
                continue;
            }
            // A known colour dropped here never reaches playerMaterial, so CheckLevelAgainstGame
            // also reports the levels that use it.
            if (!node.IsObject()) {
                node.Error(ContentErrorKind::WrongType,
                           "expected an object with mat, DotMat and paintColor");
                continue;
            }
            node.KnownMembers({"mat", "DotMat", "paintColor"});
            PlayerData data;
            data.mat = ReadMaterialAt(node, "mat", name + " ball");
            data.DotMat = ReadMaterialAt(node, "DotMat", name + " marker");
            data.paintColor = node.Color("paintColor");
            g.playerMaterial.Insert(*color, data);
        }
    }
}

// The play order and the rotation, which needs two different templates to draw from.
void ReadLevelLists(const JsonNode& root, const std::string& dir, GameContent& g) {
    g.levels = ReadFileList(root, "levels", dir);
    g.randLevels = ReadFileList(root, "randLevels", dir);
    // The count is judged only when the key holds a list. A missing or mistyped one is left to the
    // lookup in ReadFileList, as a second complaint about too few templates would mislead.
    if (root.Has("randLevels") && root.Member("randLevels")->IsArray()) {
        std::vector<std::string> distinct;
        // Compares normalised paths, so "a.json" and "./a.json" are one template. Refused files
        // are already gone from the list: three entries of which two do not exist leave 1, which
        // is too few.
        for (const auto& f : g.randLevels)
            if (std::find(distinct.begin(), distinct.end(),
                          fs::path(f).lexically_normal().string()) == distinct.end())
                distinct.push_back(fs::path(f).lexically_normal().string());
        if (distinct.size() < 2)
            root.ErrorAt("randLevels", ContentErrorKind::OutOfRange,
                         "the rotation needs at least two different level templates, found " +
                             std::to_string(distinct.size()));
    }
}

void ReadPools(const JsonNode& root, GameContent& g) {
    if (auto pools = root.Object("pools")) {
        pools->KnownMembers({"ball", "startPoint", "extrusion", "volumeMesh", "meshOutput"});
        if (auto b = pools->Object("ball")) {
            b->KnownMembers({"poolCount", "speed", "radius", "particles"});
            g.ballPool.poolCount = b->Int(
                "poolCount", {.min = 0, .max = kMaxPoolCount, .fallback = g.ballPool.poolCount});
            g.ballPool.speed = b->Float("speed", {.min = 0.0f, .fallback = g.ballPool.speed});
            if (g.ballPool.speed >= kMaxBallSpeed)
                b->ErrorAt("speed", ContentErrorKind::OutOfRange,
                           "the ball's speed must stay below " + FormatFloat(kMaxBallSpeed) +
                               " units per second");
            g.ballPool.radius = b->Float(
                "radius",
                {.required = false, .min = 0.01f, .max = 5.0f, .fallback = g.ballPool.radius});
            g.ballPool.particles = ReadParticles(*b, "particles");
        }
        if (auto s = pools->Object("startPoint")) {
            s->KnownMembers({"poolCount", "StartScale", "finalScale", "radius"});
            g.startPointPool.poolCount =
                s->Int("poolCount",
                       {.min = 0, .max = kMaxPoolCount, .fallback = g.startPointPool.poolCount});
            g.startPointPool.StartScale =
                s->Vec3("StartScale", {.fallback = g.startPointPool.StartScale});
            g.startPointPool.finalScale =
                s->Vec3("finalScale", {.fallback = g.startPointPool.finalScale});
            g.startPointPool.radius = s->Float("radius", {.required = false,
                                                          .min = 0.01f,
                                                          .max = 5.0f,
                                                          .fallback = g.startPointPool.radius});
        }
        // The three module pools have the same shape. The pointers lead into g, so the loop fills
        // the caller's content directly; a further pool needs a row here and its key in the
        // KnownMembers call above.
        const std::pair<const char*, GameContent::ModulePool*> modulePools[] = {
            {"extrusion", &g.extrusionPool},
            {"volumeMesh", &g.volumeMeshPool},
            {"meshOutput", &g.meshOutputPool}};
        for (auto [name, pool] : modulePools) {
            if (auto m = pools->Object(name)) {
                m->KnownMembers({"poolCount"});
                pool->poolCount = m->Int(
                    "poolCount", {.min = 0, .max = kMaxPoolCount, .fallback = pool->poolCount});
            }
        }
    }
}

// The portals' look; a plain material when game.json has none.
void ReadPortal(const JsonNode& root, GameContent& g) {
    if (auto p = root.Object("portal", {.required = false})) {
        p->KnownMembers({"radius", "material", "particles"});
        g.portal.radius = p->Float(
            "radius", {.required = false, .min = 0.01f, .max = 5.0f, .fallback = g.portal.radius});
        g.portal.material = ReadMaterialAt(*p, "material", "portal", false);
        g.portal.particles = ReadParticles(*p, "particles");
    } else {
        g.portal.material = std::make_shared<Material>(Material{.name = "portal"});
    }
}

// A win's bursts and the celebration, where they sit in the view.
void ReadFinishEffects(const JsonNode& root, GameContent& g) {
    g.finishParticles = ReadParticles(root, "finishParticles");
    g.finishBursts = ReadViewPoints(root, "finishBursts");
    if (auto cel = root.Object("celebration", {.required = false})) {
        cel->KnownMembers({"particles", "at"});
        g.celebration.particles = ReadParticles(*cel, "particles");
        g.celebration.at = ReadViewPoints(*cel, "at");
    }
}

void ReadCamera(const JsonNode& root, GameContent& g) {
    if (auto c = root.Object("camera")) {
        c->KnownMembers({"position", "lookAt", "fieldOfView", "near", "far", "frame"});
        g.camera.position = c->Vec3("position");
        g.camera.lookAt = c->Vec3("lookAt");
        g.camera.fieldOfView =
            c->Float("fieldOfView", {.min = 1.0f, .max = 170.0f, .fallback = g.camera.fieldOfView});
        g.camera.nearClip = c->Float(
            "near",
            {.required = false, .min = 0.001f, .max = 100.0f, .fallback = g.camera.nearClip});
        g.camera.farClip = c->Float(
            "far",
            {.required = false, .min = 1.0f, .max = 100000.0f, .fallback = g.camera.farClip});
        if (g.camera.position == g.camera.lookAt)
            c->ErrorAt("lookAt", ContentErrorKind::Inconsistent,
                       "the camera cannot look at its own position");
        // The frame is built from its own defaults and stored only when the object is there;
        // without it g.camera.frame stays as it was.
        if (auto f = c->Object("frame", {.required = false})) {
            f->KnownMembers({"margin", "fill", "maxZoom"});
            GameContent::Camera::Frame frame;
            frame.margin =
                f->Float("margin", {.min = 0.0f, .max = 400.0f, .fallback = frame.margin});
            frame.fill = f->Float("fill", {.min = 0.1f, .max = 1.0f, .fallback = frame.fill});
            frame.maxZoom =
                f->Float("maxZoom",
                         {.required = false, .min = 1.0f, .max = 20.0f, .fallback = frame.maxZoom});
            g.camera.frame = frame;
        }
    }
}

void ReadReferenceScreen(const JsonNode& root, GameContent& g) {
    if (auto s = root.Object("referenceScreen")) {
        s->KnownMembers({"width", "height"});
        g.referenceScreen.x =
            s->Int("width", {.min = 16, .max = 16384, .fallback = g.referenceScreen.x});
        g.referenceScreen.y =
            s->Int("height", {.min = 16, .max = 16384, .fallback = g.referenceScreen.y});
    }
}

// The scene's materials and background; each one left out falls back on another.
void ReadLook(const JsonNode& root, GameContent& g) {
    if (auto l = root.Object("look", {.required = false})) {
        l->KnownMembers({"track", "trackEdge", "decoration", "shadow", "foliage", "backgroundTop",
                         "backgroundBottom"});
        g.look.track = ReadMaterialAt(*l, "track", "track", false);
        g.look.trackEdge = ReadMaterialAt(*l, "trackEdge", "track edge", false);
        g.look.decoration = ReadMaterialAt(*l, "decoration", "decoration", false);
        g.look.shadow = ReadMaterialAt(*l, "shadow", "shadow", false);
        g.look.foliage = ReadMaterialAt(*l, "foliage", "foliage", false);
        g.look.backgroundTop =
            l->Color("backgroundTop", {.required = false, .fallback = g.look.backgroundTop});
        g.look.backgroundBottom =
            l->Color("backgroundBottom", {.required = false, .fallback = g.look.backgroundBottom});
    }
    // Filled in order of need: trackEdge and decoration take the track's material and foliage
    // takes the decoration's, so each source must be set before the line that copies it. The
    // shared pointer is what gets copied, so a later change to one material shows on each part
    // that shares it.
    if (!g.look.track)
        g.look.track = std::make_shared<Material>(
            Material{.name = "track", .color = glm::vec4(0.85f, 0.87f, 0.9f, 1.0f)});
    if (!g.look.trackEdge) g.look.trackEdge = g.look.track;
    if (!g.look.decoration) g.look.decoration = g.look.track;
    if (!g.look.shadow)
        g.look.shadow = std::make_shared<Material>(
            Material{"shadow", glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), 1.0f, 0.0f, true});
    if (!g.look.foliage) g.look.foliage = g.look.decoration;
}

void ReadSocial(const JsonNode& root, GameContent& g) {
    if (auto s = root.Object("social", {.required = false})) {
        s->KnownMembers({"appId"});
        g.socialAppId = s->String("appId", {.required = false});
    }
}

void ReadLossHelp(const JsonNode& root, GameContent& g) {
    if (auto h = root.Object("lossHelp", {.required = false})) {
        h->KnownMembers({"hintAfterLosses", "skipAfterLosses"});
        g.hintAfterLosses = h->Int("hintAfterLosses", {.required = false, .min = 0, .max = 1000});
        g.skipAfterLosses = h->Int("skipAfterLosses", {.required = false, .min = 0, .max = 1000});
    }
}

}  // namespace

// Reads the sections one after another into content that starts with defaults. Each reader works
// on its own keys, so a mistake in one section does not hide those in the next. The result is
// returned even with errors, so the caller must look at `errors` before using it.
GameContent ParseGameContent(const nlohmann::json& json, const std::string& dir,
                             const std::string& shown, ContentErrors& errors) {
    GameContent g;
    // Set before the first return: the level checks quote g.file, and FindOrAddLevelFile joins
    // names onto g.dir.
    g.dir = dir;
    g.file = shown;
    JsonNode root(json, shown, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "game.json holds one JSON object");
        return g;
    }
    // Lists the keys that the readers below ask for; a new section needs its key here as well as a
    // reader.
    root.KnownMembers({"controller", "meshSettings", "playerMaterial", "levels", "randLevels",
                       "pools", "portal", "finishParticles", "finishBursts", "celebration",
                       "camera", "referenceScreen", "look", "social", "levelPicker", "lossHelp"});
    ReadController(root, g);
    ReadMeshSettings(root, g);
    ReadPlayerMaterial(root, g);
    ReadLevelLists(root, dir, g);
    ReadPools(root, g);
    ReadPortal(root, g);
    ReadFinishEffects(root, g);
    ReadCamera(root, g);
    ReadReferenceScreen(root, g);
    ReadLook(root, g);
    ReadSocial(root, g);
    g.levelPicker = root.Bool("levelPicker", {.required = false, .fallback = g.levelPicker});
    ReadLossHelp(root, g);
    return g;
}

// Normalises the argument the way AddLevel normalises the stored names, so "levels/./a.json" finds
// "levels/a.json". The disk is not consulted. The index is good for both levelFiles and
// levelFileNames; -1 means the name is not known.
int ContentSet::FindFile(const std::string& relative) const {
    const std::string norm = fs::path(relative).lexically_normal().string();
    for (std::size_t i = 0; i < levelFileNames.size(); ++i)
        if (levelFileNames[i] == norm) return static_cast<int>(i);
    return -1;
}

// Tries the places in order of precedence: the environment variable, the folders around the
// program, then the path built in at compile time. A value from the environment is taken as it is,
// without looking for game.json there, and an empty one counts as unset.
std::string DefaultContentDir() {
    if (const char* env = std::getenv("TRACKPAINT_CONTENT"); env && *env) return env;
    std::error_code ec;
    // On a system without /proc this sets ec and the search around the program is skipped. For a
    // program at /opt/app/bin/game the candidates are /opt/app/bin/content and then the share
    // folder under /opt/app.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path() / "content",
              exe.parent_path().parent_path() / "share/trackpaint/content"})
            if (fs::is_regular_file(candidate / "game.json", ec)) return candidate.string();
    }
    return TP_SOURCE_CONTENT_DIR;
}

namespace {
// Checks that need the built level, and the warnings, for a level whose file parsed without errors.
void CheckGeometry(const LevelFile& level, ContentErrors& errors) {
    // An error already recorded for this file ends the check, whether it came from parsing or from
    // the checks against game and HUD that CheckLevelInSet makes first. A template is therefore
    // built only from a level that has passed those.
    for (const auto& e : errors.all())
        if (e.file == level.file) return;
    auto file = std::make_shared<const LevelFile>(level);
    CheckLevelGeometry(level, *MakeLevelTemplate(file, LevelLook{}), errors);
    WarnAboutLevel(level, errors);
}
}  // namespace

void CheckLevelAgainstGame(const GameContent& game, const LevelFile& level, ContentErrors& errors) {
    // Reports one colour at one place in the level file. Three start points of an absent colour
    // give three errors, each with its own path, so each spot can be found.
    auto needColor = [&](PlayerColor c, const std::string& path) {
        if (!game.playerMaterial.Contains(c))
            errors.Add(ContentErrorKind::UnknownReference, level.file, path,
                       "colour " + std::string(PlayerColorName(c)) +
                           " has no entry in playerMaterial of " + game.file);
    };
    needColor(level.playerColor, "/playerColor");
    for (const auto& sp : level.startPoints) needColor(sp.color, sp.path + "/color");
    if (game.startPointPool.poolCount < level.playerPointCount)
        errors.Add(ContentErrorKind::OutOfRange, level.file, "/playerPointCount",
                   "the level asks for " + std::to_string(level.playerPointCount) +
                       " player points but pools/startPoint/poolCount in " + game.file + " is " +
                       std::to_string(game.startPointPool.poolCount));
    // Each track takes kPreparedTrails modules from each pool, inactive tracks counted too. The
    // pools are not added together: each has to hold the full number, and each that falls short
    // gets its own error.
    const int modules = SplineContainer::kPreparedTrails * static_cast<int>(level.tracks.size());
    const std::pair<const char*, int> pools[] = {{"extrusion", game.extrusionPool.poolCount},
                                                 {"volumeMesh", game.volumeMeshPool.poolCount},
                                                 {"meshOutput", game.meshOutputPool.poolCount}};
    for (const auto& [name, count] : pools)
        if (count < modules)
            errors.Add(ContentErrorKind::OutOfRange, level.file, "/tracks",
                       "the level's " + std::to_string(level.tracks.size()) + " tracks need " +
                           std::to_string(modules) + " modules but pools/" + name +
                           "/poolCount in " + game.file + " is " + std::to_string(count));
}

namespace {
// The checks of a level that involve the rest of the set.
void CheckLevelInSet(const ContentSet& set, const LevelFile& level, ContentErrors& errors) {
    CheckLevelAgainstGame(set.game, level, errors);
    // The HUD shows one dot per point the player places.
    if (level.playerPointCount > set.hud.inGame.dots.count)
        errors.Add(ContentErrorKind::OutOfRange, level.file, "/playerPointCount",
                   "the level asks for " + std::to_string(level.playerPointCount) +
                       " player points but " + set.hud.file + " has " +
                       std::to_string(set.hud.inGame.dots.count) + " dots");
    // A tutorial shows one marker per tutorial point; a point beyond the markers would never show.
    const int markers = set.hud.inGame.touchPlane.tutorialMarkers.count;
    // The marker count is raised to at least 0 before the cast; -1 would otherwise become a huge
    // unsigned number and let any tutorial through. Points on a level not marked as a tutorial are
    // not counted.
    if (level.tutorialLevel && level.tutorialPoints &&
        level.tutorialPoints->size() > static_cast<std::size_t>(std::max(markers, 0)))
        errors.Add(ContentErrorKind::OutOfRange, level.file, "/tutorialPoints",
                   "the tutorial has " + std::to_string(level.tutorialPoints->size()) +
                       " tutorial points but " + set.hud.file + " has " + std::to_string(markers) +
                       " tutorial markers");
    // An inactive track is neither shown nor reset, so a portal on it would hang in the air and
    // stay closed after a replay.
    for (std::size_t i = 0; i < level.portals.size(); ++i) {
        // The index is tested on both sides before it is used, since this also runs on levels
        // whose parsing recorded errors. A portal with an index outside the list is passed over
        // here.
        const int t = level.portals[i].at.track;
        if (t >= 0 && static_cast<std::size_t>(t) < level.tracks.size() &&
            !level.tracks[static_cast<std::size_t>(t)].active)
            errors.Add(ContentErrorKind::OutOfRange, level.file,
                       "/portals/" + std::to_string(i) + "/at",
                       "the portal stands on track \"" +
                           level.tracks[static_cast<std::size_t>(t)].id + "\", which is inactive");
    }
    CheckGeometry(level, errors);
}

// Parses a level file once (a file listed twice is one template) with every check that involves
// it, and returns its index in set.levelFiles. `key` names it for FindFile.
int AddLevel(ContentSet& set, const std::string& key, const std::string& diskPath,
             const std::string& shown, ContentErrors& errors) {
    // A known file returns before parsing, so its errors are not recorded a second time.
    if (const int existing = set.FindFile(key); existing >= 0) return existing;
    LevelFile level = ParseLevelFile(diskPath, shown, errors);
    CheckLevelInSet(set, level, errors);
    // The two lists grow together, so an index names the same level in both. A level with errors
    // is added as well, which keeps the indexes held in the play lists valid.
    set.levelFiles.push_back(std::move(level));
    set.levelFileNames.push_back(fs::path(key).lexically_normal().string());
    return static_cast<int>(set.levelFiles.size()) - 1;
}
}  // namespace

// Puts a level given as text through the same checks as a listed file. It is not added to the set,
// so it has no index and FindFile will not find it.
LevelFile ReadLevelText(const ContentSet& set, const std::string& text, const std::string& shown,
                        ContentErrors& errors) {
    LevelFile level = ParseLevelJson(text, shown, errors);
    CheckLevelInSet(set, level, errors);
    return level;
}

// Files the level under its normalised disk path instead of a name relative to the content folder.
// AddLevel looks for that text alone; FindOrAddLevelFile is the call that also recognises a listed
// file reached by another path.
int AddLevelFile(ContentSet& set, const std::string& diskPath, ContentErrors& errors) {
    return AddLevel(set, fs::path(diskPath).lexically_normal().string(), diskPath,
                    ShownFile(diskPath), errors);
}

// Looks in turn for a known name, a known file under another path, a file of the content folder,
// and finally a path on disk. The first match wins, so a level found in the set is not read again.
int FindOrAddLevelFile(ContentSet& set, const std::string& nameOrPath, ContentErrors& errors) {
    if (const int known = set.FindFile(nameOrPath); known >= 0) return known;
    std::error_code ec;
    // equivalent compares the files themselves, so an absolute path or a link to a listed level
    // finds its entry. With ec it returns false instead of throwing when a file is missing.
    for (std::size_t i = 0; i < set.levelFileNames.size(); ++i)
        if (fs::equivalent(nameOrPath, fs::path(set.game.dir) / set.levelFileNames[i], ec))
            return static_cast<int>(i);
    // A level file of the content folder that the lists do not name, by its content name.
    const fs::path inContent = fs::path(set.game.dir) / nameOrPath;
    // A path that exists from the working directory takes precedence over the content folder: with
    // a.json in both, "a.json" means the first, unless the set already knows that name.
    if (fs::path(nameOrPath).is_relative() && !fs::exists(nameOrPath, ec) &&
        fs::is_regular_file(inContent, ec)) {
        const std::string norm = fs::path(nameOrPath).lexically_normal().string();
        return AddLevel(set, norm, inContent.string(), ShownContentFile(set.game.dir, norm),
                        errors);
    }
    return AddLevelFile(set, nameOrPath, errors);
}

// Without a readable game.json the set comes back empty and the other files are not tried. Once it
// has been read as JSON, the HUD, sound and records are loaded even if its contents have errors,
// so their problems are reported in the same run.
ContentSet LoadGameAndHud(const std::string& dir, ContentErrors& errors) {
    ContentSet set;
    auto json = ReadJsonFile((fs::path(dir) / "game.json").string(),
                             ShownContentFile(dir, "game.json"), errors);
    if (!json) return set;
    set.game = ParseGameContent(*json, dir, ShownContentFile(dir, "game.json"), errors);
    set.hud = LoadHudContent(dir, errors);
    set.sound = LoadSoundContent(dir, errors);
    set.records = LoadLevelRecords(dir, errors);
    return set;
}

// The play lists hold indexes, not levels. With levels a, b, a and randLevels b, c they become 0,
// 1, 0 and 1, 2, and three files are parsed.
ContentSet LoadContent(const std::string& dir, ContentErrors& errors) {
    ContentSet set = LoadGameAndHud(dir, errors);
    auto add = [&](const std::string& rel) {
        const std::string norm = fs::path(rel).lexically_normal().string();
        return AddLevel(set, norm, (fs::path(dir) / norm).string(), ShownContentFile(dir, norm),
                        errors);
    };
    for (const auto& f : set.game.levels) set.levels.push_back(add(f));
    for (const auto& f : set.game.randLevels) set.randLevels.push_back(add(f));
    // Runs last, on a set whose game, HUD and listed levels are already filled in.
    ReadDailyLevels(dir, set, errors);
    return set;
}

}  // namespace tp
