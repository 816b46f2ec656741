#include "track/LevelBuilder.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/geometry/Shapes.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/spline/MeshGenerator.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/ShapeInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSurface.h"
#include "track/ControlPoint.h"
#include "track/Level.h"
#include "track/Portal.h"
#include "track/SplineContainer.h"
#include "track/StartPoint.h"
#include "track/TutorialPoint.h"

namespace tp {

namespace {

// The looks around a road, world units.
constexpr float kRimWidth = 0.05f;    // rim showing on each side of the road
constexpr float kRimDepth = 0.015f;   // how far behind the road the rim and pads sit
constexpr float kShadowWidth = 1.5f;  // a bridge's shadow, times the road's width
constexpr glm::vec3 kShadowOffset{0.06f, -0.09f, 0.06f};  // down, right and behind the bridge
constexpr float kJointPadRadius = 0.85f;  // a junction's pad, times the widest road's width

// Rings per world unit of the touch band: its chords stay within a hair of the centre line.
constexpr int kTouchBandSamplesPerUnit = 12;

GameObject& Child(Engine& engine, GameObject& parent, std::string name) {
    return engine.CreateGameObject(std::move(name), &parent.transform());
}

// What the steps after the tracks need of them, by the file's track index.
struct BuiltTracks {
    std::vector<SplineContainer*> active;   // the level's list: active tracks in file order
    std::vector<SplineContainer*> byIndex;  // every track
    std::vector<Spline*> splines;
};

// A track's road, and its looks: a rim just behind the road, so a bridge's edge shows over the
// track it crosses, and a soft shadow for a track lifted over the others. The looks are on the
// paint layer with no collider: presses never meet them. The road takes the touch band.
void BuildTrackSurface(Engine& engine, GameObject& trackObj, const LevelFile::Track& t,
                       const Spline& spline, const LevelLook& look, SplineContainer& container) {
    GameObject& surface = Child(engine, trackObj, "surface");
    surface.SetLayer(kTrackLayer);
    auto road = std::make_shared<Mesh>();
    RoadSurfaceStyle style;
    style.width = t.width;
    style.edgeAngle = t.shape == "round" ? 1.1f : 0.0f;
    BuildRoadSurface(spline.curve(), style, *road);
    surface.AddComponent<MeshFilter>(road);
    surface.AddComponent<MeshRenderer>(look.track);
    RoadSurfaceStyle rimStyle = style;
    rimStyle.width = t.width + 2.0f * kRimWidth;
    rimStyle.edgeAngle = 0.0f;
    auto rimMesh = std::make_shared<Mesh>();
    BuildRoadSurface(spline.curve(), rimStyle, *rimMesh);
    GameObject& rim = Child(engine, trackObj, "rim");
    rim.SetLayer(kPaintLayer);
    rim.transform().localPosition = glm::vec3(0.0f, 0.0f, kRimDepth);
    rim.AddComponent<MeshFilter>(rimMesh);
    rim.AddComponent<MeshRenderer>(look.trackEdge);
    const bool lifted =
        std::all_of(t.points.begin(), t.points.end(), [](glm::vec3 p) { return p.z < 0.0f; });
    if (lifted && look.shadow) {
        RoadSurfaceStyle shadowStyle = rimStyle;
        shadowStyle.width = t.width * kShadowWidth;
        auto shadowMesh = std::make_shared<Mesh>();
        BuildRoadSurface(spline.curve(), shadowStyle, *shadowMesh);
        GameObject& shadow = Child(engine, trackObj, "shadow");
        shadow.SetLayer(kPaintLayer);
        shadow.transform().localPosition = kShadowOffset;
        shadow.AddComponent<MeshFilter>(shadowMesh);
        shadow.AddComponent<MeshRenderer>(look.shadow);
    }
    auto band = std::make_shared<Mesh>();
    BuildTouchBand(spline.curve(), t.hitWidth, kTouchBandSamplesPerUnit, *band);
    surface.AddComponent<MeshCollider>(band);
    container.meshes = {&surface.transform()};
}

// One track: its spline behind a path input, the trail's cross-section, its (idle) mesh
// generator and its surface.
void BuildTrack(Engine& engine, GameObject& tracksObj, const LevelFile::Track& t,
                const LevelLook& look, BuiltTracks& built) {
    GameObject& trackObj = Child(engine, tracksObj, TrackObjectName(t.id));
    trackObj.SetLayer(kTrackLayer);
    auto& container = trackObj.AddComponent<SplineContainer>();
    GameObject& pathObj = Child(engine, trackObj, "path");
    auto& path = pathObj.AddComponent<PathInput>();
    GameObject& splineObj = Child(engine, pathObj, "spline");
    auto& spline = splineObj.AddComponent<Spline>();
    spline.SetPoints(t.points, t.closed);
    for (std::size_t i = 0; i < spline.pointCount(); ++i) TrackPoint(spline.point(i));
    path.spline = &spline;
    GameObject& shapeObj = Child(engine, trackObj, "shape");
    auto& shape = shapeObj.AddComponent<ShapeInput>();
    // The trail's cross-section: the default rounded band, as wide as most of the road.
    std::vector<glm::vec2> section = ShapeInput::DefaultPoints();
    for (glm::vec2& p : section) p.x *= t.width * 0.78f / ShapeInput::kDefaultWidth;
    shape.SetPoints(std::move(section), false);
    GameObject& generatorObj = Child(engine, trackObj, "generator");
    auto& generator = generatorObj.AddComponent<MeshGenerator>();
    generator.SetEnabled(false);  // switched on by the track's Init
    BuildTrackSurface(engine, trackObj, t, spline, look, container);

    if (t.paintable) container.GeneratePaintable();
    if (!t.active) trackObj.SetActive(false);
    built.byIndex.push_back(&container);
    built.splines.push_back(&spline);
    if (t.active) built.active.push_back(&container);
}

BuiltTracks BuildTracks(Engine& engine, GameObject& root, const LevelFile& file,
                        const LevelLook& look) {
    GameObject& tracksObj = Child(engine, root, "tracks");
    BuiltTracks built;
    for (const auto& t : file.tracks) BuildTrack(engine, tracksObj, t, look, built);
    return built;
}

// A place on a built track (its centre line at a distance) or a free position.
glm::vec3 PositionOf(const BuiltTracks& tracks, const LevelFile::Place& place) {
    if (place.position || !place.track) return place.position.value_or(glm::vec3(0.0f));
    return tracks.splines[static_cast<std::size_t>(*place.track)]->curve().PositionAtDistance(
        place.distance);
}

// The active track nearest to a free position, for a start point authored by position; the
// launch's ray cast sets the real one.
SplineContainer* NearestTrack(const BuiltTracks& tracks, const LevelFile& file, glm::vec3 p) {
    SplineContainer* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < tracks.splines.size(); ++i) {
        if (!file.tracks[i].active) continue;
        const Spline& s = *tracks.splines[i];
        const float d = glm::distance(s.EvaluatePosition(s.Project(p)), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = tracks.byIndex[i];
        }
    }
    return best;
}

// One connection per junction, points in the authored order, and a round pad in the rim's
// colour under the joint so it reads as one.
void BuildJunctions(Engine& engine, GameObject& root, const LevelFile& file,
                    const BuiltTracks& tracks, const LevelLook& look) {
    GameObject& junctionsObj = Child(engine, root, "junctions");
    for (std::size_t j = 0; j < file.junctions.size(); ++j) {
        GameObject& joint = Child(engine, junctionsObj, "junction " + std::to_string(j));
        auto& connection = joint.AddComponent<SplineConnection>();
        float widest = 0.0f;
        for (const auto& ref : file.junctions[j]) {
            Spline* s = tracks.splines[static_cast<std::size_t>(ref.track)];
            connection.Connect(s->point(static_cast<std::size_t>(ref.point)));
            widest = std::max(widest, file.tracks[static_cast<std::size_t>(ref.track)].width);
        }
        if (file.junctions[j].empty()) continue;
        const auto& first = file.junctions[j].front();
        GameObject& pad = Child(engine, joint, "pad");
        pad.SetLayer(kPaintLayer);
        pad.transform().localPosition = file.tracks[static_cast<std::size_t>(first.track)]
                                            .points[static_cast<std::size_t>(first.point)] +
                                        glm::vec3(0.0f, 0.0f, kRimDepth);
        pad.AddComponent<MeshFilter>(
            std::make_shared<Mesh>(MakeRing(widest * kJointPadRadius, 0.0f, 32)));
        pad.AddComponent<MeshRenderer>(look.trackEdge);
    }
}

// A portal in front of its control point, with its frame and particles; then the neightbours.
void BuildPortals(Engine& engine, GameObject& root, const LevelFile& file,
                  const BuiltTracks& tracks, const LevelLook& look) {
    GameObject& portalsObj = Child(engine, root, "portals");
    std::vector<Portal*> portals;
    // A square frame standing on its corner: nothing like the round tutorial marks that teach
    // the player where to tap.
    auto portalMesh =
        std::make_shared<Mesh>(MakeRing(look.portalRadius, look.portalRadius * 0.72f, 4));
    for (std::size_t i = 0; i < file.portals.size(); ++i) {
        const auto& p = file.portals[i];
        Spline* s = tracks.splines[static_cast<std::size_t>(p.at.track)];
        SplinePoint& point = s->point(static_cast<std::size_t>(p.at.point));
        GameObject& obj = Child(engine, portalsObj, "portal " + std::to_string(i));
        obj.SetLayer(kPaintLayer);
        obj.transform().localPosition = point.position() + glm::vec3(0.0f, 0.0f, -0.3f);
        obj.transform().localScale = glm::vec3(0.5f);
        auto& portal = obj.AddComponent<Portal>();
        obj.AddComponent<MeshFilter>(portalMesh);
        obj.AddComponent<MeshRenderer>(look.portal);
        GameObject& fx = Child(engine, obj, "particles");
        fx.SetLayer(kPaintLayer);
        auto& ps = fx.AddComponent<ParticleSystem>();
        ps.settings = look.portalParticles;
        if (look.portal) ps.startColor = look.portal->color;
        portal.activateParticleSystem = &ps;
        TrackPoint(point).portal = &portal;
        portals.push_back(&portal);
    }
    for (std::size_t i = 0; i < file.portals.size(); ++i) {
        const int n = file.portals[i].neightbour;
        if (n >= 0 && static_cast<std::size_t>(n) < portals.size())
            portals[i]->neightbour = portals[static_cast<std::size_t>(n)];
    }
}

// The level's own start points; returns the active ones.
std::vector<StartPoint*> BuildStartPoints(Engine& engine, GameObject& root, const LevelFile& file,
                                          const BuiltTracks& tracks, const LevelLook& look) {
    GameObject& startsObj = Child(engine, root, "start points");
    std::vector<StartPoint*> starts;
    auto markerMesh = std::make_shared<Mesh>(MakeSphere(look.startPointRadius, 10, 16));
    for (std::size_t i = 0; i < file.startPoints.size(); ++i) {
        const auto& sp = file.startPoints[i];
        GameObject& obj = Child(engine, startsObj, "start " + std::to_string(i));
        obj.SetLayer(kPaintLayer);
        obj.transform().localPosition = PositionOf(tracks, sp.place);
        obj.transform().localScale = look.startPointScale;
        auto& follower = obj.AddComponent<SplineFollower>();
        follower.SetEnabled(false);  // authored points keep their position
        auto& start = obj.AddComponent<StartPoint>();
        obj.AddComponent<MeshFilter>(markerMesh);
        start.mr = &obj.AddComponent<MeshRenderer>();
        start.controller = &follower;
        start.playerColor = sp.color;
        start.finalScale = look.startPointScale;
        start.StartScale = look.startPointScale;
        start.splineContainer = sp.place.track
                                    ? tracks.byIndex[static_cast<std::size_t>(*sp.place.track)]
                                    : NearestTrack(tracks, file, obj.transform().localPosition);
        if (!sp.active)
            obj.SetActive(false);
        else
            starts.push_back(&start);
    }
    return starts;
}

void BuildTutorialPoints(Engine& engine, GameObject& root, const LevelFile& file,
                         const BuiltTracks& tracks, LevelInfo& info) {
    if (!file.tutorialPoints) return;
    GameObject& tutorialObj = Child(engine, root, "tutorial points");
    std::vector<TutorialPoint*> points;
    for (std::size_t i = 0; i < file.tutorialPoints->size(); ++i) {
        GameObject& obj = Child(engine, tutorialObj, "tutorial " + std::to_string(i));
        obj.SetLayer(kPaintLayer);
        obj.transform().localPosition = PositionOf(tracks, (*file.tutorialPoints)[i].place);
        points.push_back(&obj.AddComponent<TutorialPoint>());
    }
    info.tutorialsPoint = std::move(points);
}

// Seen from above: a cluster of pointed, diamond-shaped leaf clumps inside the box (three for
// a tree, two for a bush): nothing round, so it never reads as a ball.
void BuildFoliage(Engine& engine, GameObject& obj, const LevelFile::Decoration& d,
                  const LevelLook& look) {
    const int clumps = d.kind == "tree" ? 3 : 2;
    const float radius = 0.5f * std::min(d.size.x, d.size.y);
    const float clump = radius * (clumps == 3 ? 0.55f : 0.6f);
    auto clumpMesh = std::make_shared<Mesh>(MakeSphere(clump, 2, 4));
    for (int k = 0; k < clumps; ++k) {
        const float angle =
            2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(clumps) + 1.2f;
        GameObject& leaves = Child(engine, obj, "leaves " + std::to_string(k));
        leaves.SetLayer(kPaintLayer);
        leaves.transform().localPosition =
            glm::vec3(std::cos(angle), std::sin(angle), 0.0f) * (radius - clump) *
            glm::vec3(d.size.x / (2.0f * radius), d.size.y / (2.0f * radius), 0.0f);
        leaves.transform().localScale =
            glm::vec3(1.0f, 1.0f, std::max(d.size.z, 0.01f) / (2.0f * clump));
        leaves.AddComponent<MeshFilter>(clumpMesh);
        leaves.AddComponent<MeshRenderer>(look.foliage);
    }
}

// On a ray-cast layer, but no track.
void BuildDecorations(Engine& engine, GameObject& root, const LevelFile& file,
                      const LevelLook& look) {
    GameObject& decoObj = Child(engine, root, "decorations");
    for (std::size_t i = 0; i < file.decorations.size(); ++i) {
        const auto& d = file.decorations[i];
        GameObject& obj = Child(engine, decoObj, d.kind + " " + std::to_string(i));
        obj.SetLayer(kTrackLayer);
        obj.transform().localPosition = d.position;
        // The collider is the authored box whatever the look: it takes the presses on it.
        auto box = std::make_shared<Mesh>(MakeBox(d.size));
        obj.AddComponent<MeshCollider>(box);
        if (d.kind == "tree" || d.kind == "bush") {
            BuildFoliage(engine, obj, d, look);
        } else {
            obj.AddComponent<MeshFilter>(box);
            obj.AddComponent<MeshRenderer>(look.decoration);
        }
    }
}

GameObject& BuildLevel(Engine& engine, Transform* parent, const LevelFile& file,
                       const LevelLook& look) {
    GameObject& root = engine.CreateGameObject("Level " + file.name, parent);
    Level& level = root.AddComponent<Level>();
    level.tutorialLevel = file.tutorialLevel;
    const BuiltTracks tracks = BuildTracks(engine, root, file, look);
    BuildJunctions(engine, root, file, tracks, look);
    BuildPortals(engine, root, file, tracks, look);
    std::vector<StartPoint*> starts = BuildStartPoints(engine, root, file, tracks, look);
    level.levelInfo = std::make_unique<LevelInfo>(tracks.active, starts, file.playerPointCount);
    level.levelInfo->playerColor = file.playerColor;
    BuildTutorialPoints(engine, root, file, tracks, *level.levelInfo);
    BuildDecorations(engine, root, file, look);
    return root;
}

}  // namespace

std::string TrackObjectName(std::string_view id) {
    return "track " + std::string(id);
}

SplineContainer* FindTrack(const std::vector<SplineContainer*>& tracks, std::string_view id) {
    const std::string name = TrackObjectName(id);
    for (SplineContainer* t : tracks)
        if (t->gameObject().name() == name) return t;
    return nullptr;
}

std::unique_ptr<Template> MakeLevelTemplate(std::shared_ptr<const LevelFile> level,
                                            LevelLook look) {
    const std::string name = level->name;
    return std::make_unique<Template>(
        name, [level, look](Engine& engine, Transform* parent) -> GameObject& {
            return BuildLevel(engine, parent, *level, look);
        });
}

}  // namespace tp
