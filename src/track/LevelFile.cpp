/*
 * Turns the JSON of one level into a LevelFile and collects problems in the shared ContentErrors,
 * so that one run can list many of them. ParseRoot hands the root object to one reader per
 * section. Tracks come before everything that names a track, and junctions before portals, because
 * portals are checked against the junction points. ReadTracks also builds a curve for each track,
 * in the same order as level.tracks, and the places of start and tutorial points are measured
 * against those curves. Faulty entries mostly stay in their lists with default values, which keeps
 * list indices equal to those in the file. Afterwards PositionOf and Curves turn the stored places
 * and tracks into world geometry.
 */
#include "track/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "engine/math/FloatText.h"
#include "engine/spline/SplineCurve.h"
#include "shared/ContentSpellings.h"

namespace tp {

namespace {

// Tracks drawn on top of another sit a little nearer the camera, behind the start markers.
constexpr float kMinTrackZ = -0.2f;
constexpr float kMaxTrackZ = 0.0f;
// The two balls of a launch must get kMeetDistance apart before they can meet again on a loop.
constexpr float kMinLoopLength = 1.0f;
// Joined control points may differ this much across the view (world units); their depth may
// differ where one track is drawn over another.
constexpr float kJunctionTolerance = 0.01f;
// Bounds far beyond any playable level, so that a typo (1e6 for 1.6, a pasted list) is an error
// found at once instead of minutes of mesh building and gigabytes of memory. The camera shows a
// few tens of units; the schema states the same numbers.
constexpr float kMaxCoordinate = 100.0f;         // |x| and |y| of any position, world units
constexpr float kMaxTrackLength = 200.0f;        // one track, world units
// Only a sum above this is an error: five tracks of 200 units make exactly 1000 and still pass.
constexpr float kMaxLevelTrackLength = 1000.0f;  // all tracks of a level together
constexpr std::size_t kMaxTracks = 64;
constexpr std::size_t kMaxTrackPoints = 256;
// A start launches two balls: 1024 of them keep the encounter stress level within bounds.
constexpr std::size_t kMaxStartPoints = 1024;
constexpr std::size_t kMaxTutorialPoints = 64;
constexpr std::size_t kMaxPortals = 256;
constexpr std::size_t kMaxJunctions = 256;
constexpr std::size_t kMaxDecorations = 256;

// Reports a point or size beyond kMaxCoordinate; true when it is within.
bool WithinBounds(const JsonNode& node, glm::vec3 v) {
    // The test asks for being within the limit rather than beyond it, so a NaN, which fails every
    // comparison, is reported too.
    if (std::abs(v.x) <= kMaxCoordinate && std::abs(v.y) <= kMaxCoordinate &&
        std::abs(v.z) <= kMaxCoordinate)
        return true;
    // Built up in steps: "[" + a temporary trips GCC 12's -Wrestrict at -O3.
    std::string text = "[";
    text += FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z);
    // The range at the end of the message is plain text; a change of kMaxCoordinate has to be
    // repeated there.
    text += "] is beyond " + FormatFloat(kMaxCoordinate) +
            " units on an axis; levels lie within [-100, 100]";
    node.Error(ContentErrorKind::OutOfRange, text);
    return false;
}

// Joins the track ids for an "unknown track" message. The length is tested before an id is added,
// so the text may pass kShownList by one id; if more tracks follow, it then ends with the total
// count instead of their names.
std::string TrackList(const LevelFile& level) {
    // A list that reads at a glance, however many and long the ids.
    constexpr std::size_t kShownList = 256;
    std::string out;
    for (const auto& t : level.tracks) {
        if (out.size() > kShownList)
            return out + ", … (" + std::to_string(level.tracks.size()) + " tracks)";
        if (!out.empty()) out += ", ";
        out += ShownValue(t.id);
    }
    return out;
}

// Reads a pair such as ["loop", 2] into indices. The tracks must already be in level. A failure
// adds one error and returns nothing; an unknown track is reported at element 0 of the pair and a
// bad index at element 1, so the message leads to the exact value.
std::optional<LevelFile::PointRef> ReadPointRef(const JsonNode& node, const LevelFile& level) {
    if (!node.IsArray() || node.json().size() != 2 || !node.json()[0].is_string() ||
        !node.json()[1].is_number_integer()) {
        node.Error(ContentErrorKind::WrongType, "expected [track id, control point index]");
        return std::nullopt;
    }
    const std::string id = node.json()[0].get<std::string>();
    const int track = level.TrackIndex(id);
    if (track < 0) {
        node.errors().Add(
            ContentErrorKind::UnknownReference, node.file(), node.path() + "/0",
            "unknown track \"" + ShownValue(id) + "\" (tracks: " + TrackList(level) + ")");
        return std::nullopt;
    }
    const nlohmann::json& index = node.json()[1];
    // Signed and unsigned JSON integers are compared each in their own 64-bit type. Converted to a
    // 32-bit int first, 4294967297 would become 1 and pass as a valid point.
    const auto count = level.tracks[static_cast<std::size_t>(track)].points.size();
    // Read as written: a huge unsigned index must not wrap into a small or negative one.
    const bool inRange = index.is_number_unsigned()
                             ? index.get<std::uint64_t>() < count
                             : index.get<std::int64_t>() >= 0 &&
                                   static_cast<std::uint64_t>(index.get<std::int64_t>()) < count;
    if (!inRange) {
        node.errors().Add(ContentErrorKind::OutOfRange, node.file(), node.path() + "/1",
                          "control point " + index.dump() + " is out of range (track \"" + id +
                              "\" has " + std::to_string(count) + " points)");
        return std::nullopt;
    }
    // The index is known to be below the number of stored points here, so narrowing it to int
    // keeps its value.
    return LevelFile::PointRef{track, index.get<int>()};
}

// Reads either a track with a distance or a free position. The curves must be in the order of
// level.tracks, since the track index picks from both. After an error the place comes back empty
// or partly filled; one with neither track nor position is put at the origin by PositionOf, so it
// must not be used as if it were authored.
LevelFile::Place ReadPlace(const JsonNode& node, const LevelFile& level,
                           const std::vector<SplineCurve>& curves) {
    LevelFile::Place place;
    const bool hasTrack = node.Has("track");
    const bool hasPosition = node.Has("position");
    if (hasTrack == hasPosition) {
        node.Error(ContentErrorKind::Inconsistent,
                   "give either \"track\" and \"distance\" or \"position\", not both or neither");
        return place;
    }
    if (hasPosition) {
        const JsonNode position = *node.Member("position");
        if (auto p = position.AsVec3(); p && WithinBounds(position, *p)) place.position = *p;
        return place;
    }
    const std::string id = node.String("track");
    const int track = level.TrackIndex(id);
    if (track < 0) {
        // Only a string can be an unknown track name; a value of another type gets no such
        // message.
        if (node.Member("track")->json().is_string())
            node.ErrorAt(
                "track", ContentErrorKind::UnknownReference,
                "unknown track \"" + ShownValue(id) + "\" (tracks: " + TrackList(level) + ")");
        return place;
    }
    place.track = track;
    const float length = curves[static_cast<std::size_t>(track)].Length();
    // The error count shows whether reading the distance failed. If it grew, place.distance is not
    // an authored number and checking its range would only add a misleading second error.
    // Otherwise both ends count as on the track: on one 10 units long, 0 and 10 pass and 10.5 does
    // not.
    const std::size_t before = node.errors().size();
    place.distance = node.Float("distance");
    // A broken track (length 0) has its own error already.
    if (node.errors().size() == before && length > 0.0f &&
        (place.distance < 0.0f || place.distance > length))
        node.ErrorAt("distance", ContentErrorKind::OutOfRange,
                     "distance " + FormatFloat(place.distance) + " is outside track \"" + id +
                         "\" (length " + FormatFloat(length) + ")");
    return place;
}

// The level's own settings: its name, the player's colour and points, the tutorial flag.
void ReadLevelSettings(const JsonNode& root, LevelFile& level) {
    level.name = root.String("name");
    {
        const std::string color = root.String("playerColor");
        if (auto c = PlayerColorFromName(color))
            level.playerColor = *c;
        else if (root.Has("playerColor") && root.Member("playerColor")->json().is_string())
            root.ErrorAt("playerColor", ContentErrorKind::UnknownReference,
                         "unknown colour \"" + ShownValue(color) + "\"");
    }
    level.playerPointCount = root.Int("playerPointCount", {.min = 1, .fallback = 1});
    level.tutorialLevel = root.Bool("tutorialLevel", {.required = false});
    // The origin record is optional. Once the object is there, level.generated is set even if one
    // of its members was reported, with that member at whatever the read returned.
    if (auto g = root.Object("generated", {.required = false})) {
        g->KnownMembers({"recipe", "family", "seed", "candidate"});
        LevelFile::Generated from;
        from.recipe = g->String("recipe");
        from.family = g->String("family");
        from.seed = g->Int("seed", {.min = 0});
        from.candidate = g->Int("candidate", {.min = 0});
        level.generated = from;
    }
}

// One track: its id (unique), flags, looks and control points, and its curve when the points
// make one (an empty curve otherwise, whose errors are already listed).
void ReadTrack(const JsonNode& t, const std::string& shownName,
               std::unordered_set<std::string>& trackIds, LevelFile& level,
               std::vector<SplineCurve>& curves, float& levelTrackLength) {
    LevelFile::Track track;
    t.KnownMembers({"id", "closed", "active", "points", "width", "hitWidth", "shape", "paintable"});
    track.id = t.String("id");
    // An empty id is reported here and kept out of the set below, so several tracks without an id
    // are not also called duplicates of each other.
    if (t.Has("id") && track.id.empty())
        t.ErrorAt("id", ContentErrorKind::OutOfRange, "track id is empty");
    if (!track.id.empty() && !trackIds.insert(track.id).second)
        t.ErrorAt("id", ContentErrorKind::Duplicate,
                  "track id \"" + ShownValue(track.id) + "\" is used twice");
    track.closed = t.Bool("closed", {.required = false});
    track.active = t.Bool("active", {.required = false, .fallback = true});
    // The fallbacks for width, hitWidth and shape are the values a new Track starts with, so the
    // defaults are defined only in the struct.
    track.width =
        t.Float("width", {.required = false, .min = 0.01f, .max = 5.0f, .fallback = track.width});
    track.hitWidth = t.Float(
        "hitWidth", {.required = false, .min = 0.01f, .max = 10.0f, .fallback = track.hitWidth});
    track.shape = t.String("shape", {.required = false, .fallback = track.shape});
    track.paintable = t.Bool("paintable", {.required = false});
    if (track.shape != "round" && track.shape != "flat")
        t.ErrorAt("shape", ContentErrorKind::UnknownReference,
                  "unknown shape \"" + ShownValue(track.shape) + "\" (shapes: round, flat)");
    auto points = t.Array("points", {.maxSize = kMaxTrackPoints});
    for (const JsonNode& p : points) {
        auto v = p.AsVec3();
        // A dropped point leaves track.points shorter than the authored list, which turns
        // geometryOk off below, so no curve is built through the remaining points.
        if (!v || !WithinBounds(p, *v)) continue;
        // A point at a wrong depth is reported but kept: it still makes a usable curve, so the
        // remaining geometry checks can run. The message repeats the two limits as text and has to
        // change with the constants.
        if (v->z < kMinTrackZ || v->z > kMaxTrackZ)
            p.Error(ContentErrorKind::OutOfRange,
                    "z " + FormatFloat(v->z) +
                        " is outside [-0.2, 0]: tracks lie in the plane z = 0, "
                        "or a little in front of it where they cross over another track");
        track.points.push_back(*v);
    }
    const std::size_t minPoints = track.closed ? 3 : 2;
    // Counts the points as authored, not those kept, so a track with one unreadable point is not
    // also blamed for having too few.
    if (t.Has("points") && t.Member("points")->IsArray() && points.size() < minPoints)
        t.ErrorAt("points", ContentErrorKind::OutOfRange,
                  std::string(track.closed ? "a closed track" : "a track") + " needs at least " +
                      std::to_string(minPoints) + " control points, found " +
                      std::to_string(points.size()));
    // A curve is built only when every authored point was kept and there are enough of them: two
    // for an open track, three for a closed one.
    bool geometryOk = track.points.size() == points.size() && track.points.size() >= minPoints;
    const std::size_t n = track.points.size();
    // Compares each point with the next. With 4 points an open track gives the pairs 0-1, 1-2 and
    // 2-3, and a closed one also 3-0 through the modulo. The n >= 2 test matters for a closed
    // track with a single point, which would otherwise be compared with itself. Adding 1 to i
    // instead of subtracting from n avoids wrapping below zero when there are no points.
    for (std::size_t i = 0; i + 1 < n + (track.closed ? 1 : 0) && n >= 2; ++i) {
        const std::size_t j = (i + 1) % n;
        if (track.points[i] == track.points[j]) {
            t.errors().Add(ContentErrorKind::Geometry, shownName,
                           t.path() + "/points/" + std::to_string(j),
                           "control point " + std::to_string(j) +
                               " is at the same place as point " + std::to_string(i));
            geometryOk = false;
        }
    }
    SplineCurve curve;
    // A loop that is too short is reported below but keeps its curve, so distances on it are still
    // checked.
    if (geometryOk) curve.SetPoints(track.points, track.closed);
    if (geometryOk && track.closed && curve.Length() < kMinLoopLength)
        t.ErrorAt(
            "points", ContentErrorKind::Geometry,
            "closed track is " + FormatFloat(curve.Length()) +
                " units long; loops need at least 1 unit so the two balls of a start can part");
    if (geometryOk && curve.Length() > kMaxTrackLength) {
        t.ErrorAt("points", ContentErrorKind::OutOfRange,
                  "track is " + FormatFloat(curve.Length()) + " units long; at most " +
                      FormatFloat(kMaxTrackLength) + " are allowed");
        // The empty curve adds nothing to the level total, and ReadPlace skips the range check on
        // it. One overlong track therefore does not bring a row of follow-up errors.
        curve = SplineCurve();
    }
    if (geometryOk) levelTrackLength += curve.Length();
    // Both lists grow together for every track, broken ones included. Skipping one here would
    // shift all later track indices against their curves.
    curves.push_back(std::move(curve));
    level.tracks.push_back(std::move(track));
}

// Every track, and the curve of each by the file's track index.
std::vector<SplineCurve> ReadTracks(const JsonNode& root, const std::string& shownName,
                                    LevelFile& level) {
    std::vector<SplineCurve> curves;
    auto tracks = root.Array("tracks", {.maxSize = kMaxTracks});
    std::unordered_set<std::string> trackIds;
    float levelTrackLength = 0.0f;
    // An empty list is reported here only if it was authored as an array; a missing member or one
    // of another type does not get this message.
    if (root.Has("tracks") && root.Member("tracks")->IsArray() && tracks.empty())
        root.ErrorAt("tracks", ContentErrorKind::OutOfRange, "a level needs at least one track");
    for (const JsonNode& t : tracks)
        ReadTrack(t, shownName, trackIds, level, curves, levelTrackLength);

    // The total holds only tracks whose geometry was usable, so it can be too low while other
    // errors are listed, but never too high because of them.
    if (levelTrackLength > kMaxLevelTrackLength)
        root.ErrorAt("tracks", ContentErrorKind::OutOfRange,
                     "the tracks are " + FormatFloat(levelTrackLength) +
                         " units long together; at most " + FormatFloat(kMaxLevelTrackLength) +
                         " are allowed");
    return curves;
}

// A control point in a junction -> the JSON path of that junction.
using JunctionPoints = std::map<std::pair<int, int>, std::string>;

// Fills level.junctions and returns which control points belong to a junction, for ReadPortals. A
// control point may be in one junction only, and only once; a repeated reference is reported and
// left out.
JunctionPoints ReadJunctions(const JsonNode& root, const std::string& shownName, LevelFile& level) {
    JunctionPoints junctionOf;
    auto junctions = root.Array("junctions", {.required = false, .maxSize = kMaxJunctions});
    for (const JsonNode& j : junctions) {
        std::vector<LevelFile::PointRef> refs;
        auto elems = j.Elements();
        // Counts the entries as written, so a junction of two with one bad reference gets the
        // error for that reference and not this one as well.
        if (j.IsArray() && elems.size() < 2)
            j.Error(ContentErrorKind::OutOfRange, "a junction joins at least two control points");
        for (const JsonNode& e : elems) {
            auto ref = ReadPointRef(e, level);
            if (!ref) continue;
            // Looked up before the map of all junctions, so a repeat within this junction gets its
            // own message.
            if (std::find(refs.begin(), refs.end(), *ref) != refs.end()) {
                e.Error(ContentErrorKind::Duplicate, "the junction lists this control point twice");
                continue;
            }
            const auto key = std::make_pair(ref->track, ref->point);
            if (auto it = junctionOf.find(key); it != junctionOf.end() && it->second != j.path()) {
                e.Error(ContentErrorKind::Duplicate,
                        "this control point is already in the junction at " + it->second);
                continue;
            }
            // Recorded before the positions are compared: a point that turns out to be misplaced
            // still counts as a junction point, and a portal on it gets no second error.
            junctionOf[key] = j.path();
            refs.push_back(*ref);
        }
        // Balls branch from where they reach the point: every joined point must be at one place.
        for (std::size_t k = 1; k < refs.size(); ++k) {
            const auto& t0 = level.tracks[static_cast<std::size_t>(refs[0].track)];
            const auto& tk = level.tracks[static_cast<std::size_t>(refs[k].track)];
            const glm::vec3 a = t0.points[static_cast<std::size_t>(refs[0].point)];
            const glm::vec3 b = tk.points[static_cast<std::size_t>(refs[k].point)];
            // The cut to vec2 leaves depth out. Points at (1, 2, 0) and (1.005, 2, -0.2) are 0.005
            // apart in the view and may join. Each point is measured against the first, so two
            // later ones may lie up to twice the tolerance from each other.
            if (glm::length(glm::vec2(a - b)) > kJunctionTolerance)
                j.errors().Add(
                    ContentErrorKind::Geometry, shownName, j.path() + "/" + std::to_string(k),
                    "point " + std::to_string(refs[k].point) + " of track \"" + tk.id +
                        "\" is not at the place of point " + std::to_string(refs[0].point) +
                        " of track \"" + t0.id + "\" that it joins");
        }
        // Stored even if references were left out, so junction indices match the file.
        level.junctions.push_back(std::move(refs));
    }
    return junctionOf;
}

// Portals sit on junction points, one to a point, and name a neightbour other than themselves.
void ReadPortals(const JsonNode& root, const JunctionPoints& junctionOf, LevelFile& level) {
    auto portals = root.Array("portals", {.required = false, .maxSize = kMaxPortals});
    // Maps a control point to the index of the first portal on it, which the duplicate message
    // names.
    std::map<std::pair<int, int>, std::size_t> portalAt;
    for (std::size_t i = 0; i < portals.size(); ++i) {
        const JsonNode& p = portals[i];
        LevelFile::Portal portal;
        p.KnownMembers({"at", kNeighbourSpelling.correct, kNeighbourSpelling.old});
        if (auto at = p.Member("at")) {
            if (auto ref = ReadPointRef(*at, level)) {
                portal.at = *ref;
                const auto key = std::make_pair(ref->track, ref->point);
                if (portalAt.count(key))
                    at->Error(ContentErrorKind::Duplicate,
                              "this control point already carries portal " +
                                  std::to_string(portalAt[key]));
                else
                    portalAt[key] = i;
                // An error about the point does not drop the portal: the others name their
                // neighbours by index into this list.
                if (!junctionOf.count(key))
                    at->Error(
                        ContentErrorKind::Inconsistent,
                        "a portal sits on a junction point; this control point is in no junction");
            }
        }
        // The member may be written in either spelling; the one chosen here is also used for the
        // error paths, so they point at what the file holds.
        const std::string_view neighbour =
            p.Spelling(kNeighbourSpelling.correct, kNeighbourSpelling.old);
        // No minimum is given, so an authored negative number reaches the "no portal" message
        // below.
        portal.neightbour = p.Int(neighbour, {.fallback = -1});
        if (p.Has(neighbour) && p.Member(neighbour)->json().is_number_integer()) {
            // Compared with the authored list rather than level.portals, because portal 0 may name
            // portal 1 before that one is read. The negative case is tested first, since the cast
            // would turn -1 into a huge number.
            if (portal.neightbour < 0 ||
                static_cast<std::size_t>(portal.neightbour) >= portals.size())
                p.ErrorAt(neighbour, ContentErrorKind::UnknownReference,
                          "no portal " + std::to_string(portal.neightbour) + " (the level has " +
                              std::to_string(portals.size()) + ")");
            else if (static_cast<std::size_t>(portal.neightbour) == i)
                p.ErrorAt(neighbour, ContentErrorKind::Inconsistent,
                          "a portal cannot be its own neighbour");
        }
        level.portals.push_back(portal);
    }
}

void ReadStartPoints(const JsonNode& root, const std::vector<SplineCurve>& curves,
                     LevelFile& level) {
    for (const JsonNode& s : root.Array("startPoints", {.maxSize = kMaxStartPoints})) {
        LevelFile::StartPoint sp;
        // The path is kept so that checks made after parsing can still name the entry in the file.
        sp.path = s.path();
        s.KnownMembers({"color", "active", "track", "distance", "position"});
        const std::string color = s.String("color");
        if (auto c = PlayerColorFromName(color))
            sp.color = *c;
        else if (s.Has("color") && s.Member("color")->json().is_string())
            s.ErrorAt("color", ContentErrorKind::UnknownReference,
                      "unknown colour \"" + ShownValue(color) + "\"");
        // ReadPlace looks for members, so it runs only on an object; for anything else the place
        // stays empty.
        if (s.IsObject()) sp.place = ReadPlace(s, level, curves);
        sp.active = s.Bool("active", {.required = false, .fallback = true});
        level.startPoints.push_back(sp);
    }
}

// Reads the list whenever it is present, also in a level that is no tutorial, but only a tutorial
// level must have one and have enough points in it: with a playerPointCount of 3, two tutorial
// points are an error and three are enough.
void ReadTutorialPoints(const JsonNode& root, const std::vector<SplineCurve>& curves,
                        LevelFile& level) {
    if (root.Has("tutorialPoints")) {
        // Created before any entry is read, so an empty list stays distinct from an absent one and
        // is then reported as too short, not as missing.
        level.tutorialPoints.emplace();
        for (const JsonNode& t : root.Array("tutorialPoints", {.maxSize = kMaxTutorialPoints})) {
            LevelFile::TutorialPoint tp;
            tp.path = t.path();
            t.KnownMembers({"track", "distance", "position"});
            if (t.IsObject()) tp.place = ReadPlace(t, level, curves);
            level.tutorialPoints->push_back(tp);
        }
    } else if (level.tutorialLevel) {
        root.ErrorAt("tutorialPoints", ContentErrorKind::Missing,
                     "a tutorial level needs a tutorialPoints list");
    }
    // In a tutorial every accepted touch uses up one tutorial point.
    if (level.tutorialLevel && level.tutorialPoints &&
        level.tutorialPoints->size() < static_cast<std::size_t>(level.playerPointCount))
        root.ErrorAt("tutorialPoints", ContentErrorKind::OutOfRange,
                     "a tutorial level needs at least playerPointCount (" +
                         std::to_string(level.playerPointCount) + ") tutorial points, found " +
                         std::to_string(level.tutorialPoints->size()));
}

void ReadDecorations(const JsonNode& root, LevelFile& level) {
    for (const JsonNode& d :
         root.Array("decorations", {.required = false, .maxSize = kMaxDecorations})) {
        LevelFile::Decoration deco;
        deco.path = d.path();
        d.KnownMembers({"kind", "position", "size"});
        deco.kind = d.String("kind", {.required = false, .fallback = deco.kind});
        deco.position = d.Vec3("position");
        deco.size = d.Vec3("size", {.required = false, .fallback = deco.size});
        // Called only for the error it adds; the decoration is kept either way. The default size
        // needs no check, so only an authored one is looked at.
        if (d.Has("position")) WithinBounds(*d.Member("position"), deco.position);
        if (d.Has("size")) WithinBounds(*d.Member("size"), deco.size);
        level.decorations.push_back(deco);
    }
}

LevelFile ParseRoot(const nlohmann::json& json, const std::string& shownName,
                    ContentErrors& errors) {
    LevelFile level;
    level.file = shownName;
    JsonNode root(json, shownName, errors);
    // Without an object there are no members to read, so the level goes back with only its file
    // name set.
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "a level file holds one JSON object");
        return level;
    }
    root.KnownMembers({"name", "playerColor", "playerPointCount", "tutorialLevel", "tracks",
                       "junctions", "portals", "startPoints", "tutorialPoints", "decorations",
                       "generated"});

    // Settings come first because the tutorial check needs tutorialLevel and playerPointCount.
    ReadLevelSettings(root, level);
    // These curves serve the checks of this call and are not stored in the level; later users
    // build their own with Curves().
    const std::vector<SplineCurve> curves = ReadTracks(root, shownName, level);
    const JunctionPoints junctionOf = ReadJunctions(root, shownName, level);
    ReadPortals(root, junctionOf, level);
    ReadStartPoints(root, curves, level);
    ReadTutorialPoints(root, curves, level);
    ReadDecorations(root, level);
    return level;
}

}  // namespace

// Returns the first track with this id, or -1 if there is none. Ids are unique in a level without
// errors; with duplicates, references go to the earlier track.
int LevelFile::TrackIndex(const std::string& id) const {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].id == id) return static_cast<int>(i);
    return -1;
}

// A free position wins over a track, and a place with neither gives the origin. A track index
// outside the list makes at() throw std::out_of_range. The curve is built anew on each call.
glm::vec3 LevelFile::PositionOf(const Place& place) const {
    if (place.position) return *place.position;
    if (!place.track) return glm::vec3(0.0f);
    const Track& t = tracks.at(static_cast<std::size_t>(*place.track));
    SplineCurve curve(t.points, t.closed);
    return curve.PositionAtDistance(place.distance);
}

// The curves must be in track order, as Curves() returns them, because the track index is used on
// them directly.
glm::vec3 LevelFile::PositionOf(const Place& place, const std::vector<SplineCurve>& curves) const {
    if (place.position) return *place.position;
    if (!place.track) return glm::vec3(0.0f);
    return curves.at(static_cast<std::size_t>(*place.track)).PositionAtDistance(place.distance);
}

// Builds every track's curve without the point checks made in ReadTrack, so it belongs on a level
// that was parsed without errors.
std::vector<SplineCurve> LevelFile::Curves() const {
    std::vector<SplineCurve> out;
    out.reserve(tracks.size());
    for (const Track& t : tracks) out.emplace_back(t.points, t.closed);
    return out;
}

namespace {
// Shared end of both entry points. Without parsed JSON the result is a default level that carries
// only its shown name, so callers have to look at the errors and not at the returned level.
LevelFile ParseParsed(const std::optional<nlohmann::json>& json, const std::string& shownName,
                      ContentErrors& errors) {
    if (json) return ParseRoot(*json, shownName, errors);
    LevelFile level;
    level.file = shownName;
    return level;
}
}  // namespace

LevelFile ParseLevelJson(const std::string& text, const std::string& shownName,
                         ContentErrors& errors) {
    return ParseParsed(ParseJsonText(text, shownName, errors), shownName, errors);
}

// diskPath is used only to read the file; messages and level.file carry shownName.
LevelFile ParseLevelFile(const std::string& diskPath, const std::string& shownName,
                         ContentErrors& errors) {
    return ParseParsed(ReadJsonFile(diskPath, shownName, errors), shownName, errors);
}

}  // namespace tp
