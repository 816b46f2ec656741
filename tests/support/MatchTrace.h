/*
 * Records a running match as JSON by comparing the controller's state with what earlier calls have
 * already seen. Each Watch call adds rows for new balls and for balls that have just stopped, and
 * at a fixed interval a sample of the trails. Document then puts these rows together with the
 * trails, control points and portals as they stand when it is called. Balls are named by their
 * index in the controller's list throughout, so rows of different sections can be matched.
 */
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/JsonWriter.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/ClickController.h"
#include "game/GameScene.h"
#include "game/ScriptedMatch.h"
#include "painters/ColorBall.h"
#include "painters/MovingPair.h"
#include "track/ControlPoint.h"
#include "track/GeneratorMeshData.h"
#include "track/Portal.h"
#include "track/SplineContainer.h"

namespace tp::test {

// What a match did, frame by frame, beyond its end result: when each ball was born and where,
// when and where it stopped, how every trail grew, which control points were used and how the
// portals ended. Watched from outside through a ScriptedMatch, between its frames.
class MatchTrace {
public:
    // `every`: frames between two samples of the trails while the match runs.
    explicit MatchTrace(int every = 10) : every_(every) {}

    // Call after every Step of the match.
    void Watch(ScriptedMatch& match) {
        // The frame written to a row is the one in which Watch sees the change, so skipped calls
        // would shift births and stops to a later frame.
        ClickController& c = match.scene().controller();
        const int frame = match.frame();
        // The size of born_ is the number of balls already seen: with 3 rows and 5 balls, balls 3
        // and 4 are new. This relies on the list only growing at its end.
        for (std::size_t i = born_.size(); i < c.balls.size(); ++i) {
            const ColorBall& b = *c.balls[i];
            born_.push_back({{"ball", i},
                             {"frame", frame},
                             {"color", std::string(PlayerColorName(b.playerColor))},
                             {"track", TrackId(c, b.spline)},
                             {"forward", b.forward},
                             {"at", JsonFloat(b.splineController->position())},
                             {"neighbour", BallIndex(c, b.neighbour)}});
            // Keeps stopped_ as long as the ball list, which the next loop indexes. A ball that is
            // born already stopped gets both rows in the same call.
            stopped_.push_back(false);
        }
        for (std::size_t i = 0; i < c.balls.size(); ++i) {
            const ColorBall& b = *c.balls[i];
            // The flag limits each ball to one stop row, since endMove is looked at again in every
            // call.
            if (stopped_[i] || !b.endMove) continue;
            stopped_[i] = true;
            stops_.push_back({{"ball", i},
                              {"frame", frame},
                              {"at", JsonFloat(b.splineController->position())},
                              {"crossClosedEdge", b.crossClosedEdge}});
        }
        // A launch frame of 0 counts as not launched. The frame in which the game ends may still
        // be sampled, later ones not.
        const bool running =
            c.launchFrame() > 0 && (c.gameOverFrame() == 0 || c.gameOverFrame() == frame);
        // Samples are counted from the launch: with every_ at 10 and a launch in frame 7, they
        // fall in frames 7, 17, 27. As the divisor, every_ must not be 0.
        if (running && (frame - c.launchFrame()) % every_ == 0) trails_.push_back(Trails(c, frame));
    }

    // The trace so far, with the final trails, marks and portals.
    [[nodiscard]] nlohmann::ordered_json Document(ScriptedMatch& match) const {
        ClickController& c = match.scene().controller();
        nlohmann::ordered_json doc;
        doc["born"] = born_;
        doc["stopped"] = stops_;
        doc["trails"] = trails_;
        // Taken whatever the interval, so the end state is there even when the last sample came
        // earlier.
        doc["finalTrails"] = Trails(c, match.frame())["pairs"];
        nlohmann::ordered_json marks = nlohmann::ordered_json::object();
        nlohmann::ordered_json portals = nlohmann::ordered_json::array();
        for (SplineContainer* t : *c.splineContainers) {
            // One character per spline point, in order: "x..x" means the first and last of four
            // are checked.
            std::string used;
            for (std::size_t k = 0; k < t->spline->pointCount(); ++k) {
                SplinePoint& p = t->spline->point(k);
                used += TrackPoint(p).controlPoint.Checked ? 'x' : '.';
                if (Portal* portal = PortalOf(p))
                    portals.push_back({{"at", TrackId(c, t->spline) + ":" + std::to_string(k)},
                                       {"activated", portal->activated()},
                                       {"scale", JsonFloat(portal->transform().localScale.x)}});
            }
            marks[TrackId(c, t->spline)] = used;
        }
        doc["checked"] = marks;
        doc["portals"] = portals;
        return doc;
    }

    // Gives the name of the object that holds the spline, without a leading "track ": "track a"
    // becomes "a". A spline that no container holds gives "?".
    static std::string TrackId(ClickController& c, const Spline* s) {
        for (SplineContainer* t : *c.splineContainers)
            if (t->spline == s) {
                const std::string& name = t->gameObject().name();
                return name.rfind("track ", 0) == 0 ? name.substr(6) : name;
            }
        return "?";
    }

private:
    static nlohmann::ordered_json BallIndex(ClickController& c, const ColorBall* b) {
        for (std::size_t i = 0; i < c.balls.size(); ++i)
            if (c.balls[i] == b) return i;
        // A ball that is not in the list, or a null pointer, becomes JSON null.
        return nullptr;
    }

    static nlohmann::ordered_json Trails(ClickController& c, int frame) {
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        for (const MovingPair* p : c.movingPair) {
            const ShapeExtrusion& e = *p->extruction->extrusion;
            pairs.push_back({{"track", TrackId(c, p->splineContainer->spline)},
                             {"tr1", BallIndex(c, p->tr1)},
                             {"tr2", BallIndex(c, p->tr2)},
                             {"From", JsonFloat(e.From())},
                             {"To", JsonFloat(e.To())},
                             {"Length", JsonFloat(e.Length())}});
        }
        return {{"frame", frame}, {"pairs", pairs}};
    }

    int every_;
    nlohmann::ordered_json born_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json stops_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json trails_ = nlohmann::ordered_json::array();
    std::vector<bool> stopped_;
};

}  // namespace tp::test
