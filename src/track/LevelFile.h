#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/ContentErrors.h"
#include "shared/PlayerColor.h"

namespace tp {

class SplineCurve;

// One level template as authored in content/levels/*.json, parsed and checked. Geometry that
// needs the built tracks (does a start point's launch ray hit its track?) is checked later by
// the level checker, on a built instance.
struct LevelFile {
    // A control point of a track: the track's index in `tracks` and the point's index.
    struct PointRef {
        int track = 0;
        int point = 0;
        friend bool operator==(const PointRef&, const PointRef&) = default;
    };
    struct Track {
        std::string id;
        bool closed = false;
        bool active = true;
        std::vector<glm::vec3> points;  // world units; z = 0, or in [-0.2, 0) on top of another
        float width = 0.32f;            // drawn width, world units
        float hitWidth = 1.0f;        // width of the touch band, world units (a finger: 44 points)
        std::string shape = "round";  // cross-section of the drawn road: "round" or "flat"
        bool paintable = false;       // the surface carries the surface-painting components
    };
    // A place on a track (track + distance along it) or a free world position.
    struct Place {
        std::optional<int> track;  // index into tracks
        float distance = 0.0f;     // world units from the track's start
        std::optional<glm::vec3> position;
    };
    struct StartPoint {
        PlayerColor color = PlayerColor::ORANGE;
        Place place;
        bool active = true;
        std::string path;  // JSON pointer of the entry, for later errors
    };
    struct TutorialPoint {
        Place place;
        std::string path;
    };
    struct Portal {
        PointRef at;
        int neightbour = -1;  // index into portals
    };
    struct Decoration {
        std::string kind = "sign";
        glm::vec3 position{0.0f};
        glm::vec3 size{1.0f, 0.5f, 0.1f};  // box extents, world units
        std::string path;
    };

    // Where a level made by `trackpaint generate` came from: the same recipe, family, seed and
    // candidate make the same file.
    struct Generated {
        std::string recipe;  // the recipe's hash, 16 hex digits
        std::string family;
        int seed = 0;
        int candidate = 0;  // index of the candidate among those the run made
    };

    std::string file;  // shown name, e.g. "content/levels/loop.json"
    std::string name;
    PlayerColor playerColor = PlayerColor::ORANGE;
    int playerPointCount = 1;
    bool tutorialLevel = false;
    std::vector<Track> tracks;
    std::vector<std::vector<PointRef>> junctions;
    std::vector<Portal> portals;
    std::vector<StartPoint> startPoints;
    std::optional<std::vector<TutorialPoint>> tutorialPoints;  // absent: no list at all
    std::vector<Decoration> decorations;
    std::optional<Generated> generated;

    [[nodiscard]] int TrackIndex(const std::string& id) const;
    // World position of a place (track + distance on its centre line, or the position).
    [[nodiscard]] glm::vec3 PositionOf(const Place& place) const;
    // The same on the centre lines from Curves(), for placing many points: a level may have
    // hundreds of start points, and a curve takes long to build.
    [[nodiscard]] glm::vec3 PositionOf(const Place& place,
                                       const std::vector<SplineCurve>& curves) const;
    // The centre line of every track, in track order.
    [[nodiscard]] std::vector<SplineCurve> Curves() const;
};

// Parses and checks a level file. Every problem found goes into `errors`; the result is usable
// only when no error was added.
LevelFile ParseLevelFile(const std::string& diskPath, const std::string& shownName,
                         ContentErrors& errors);
LevelFile ParseLevelJson(const std::string& text, const std::string& shownName,
                         ContentErrors& errors);

}  // namespace tp
