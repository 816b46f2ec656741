#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"
#include "shared/PlayerColor.h"
#include "shared/PlayerData.h"

namespace tp {

class MeshRenderer;
class SplineContainer;
class SplineFollower;

// The marker from which a colour's two balls leave when the match starts: the level's own
// (authored, for the opponents) or one of the player's, taken from the start point pool.
class StartPoint : public Component {
public:
    PlayerColor playerColor = PlayerColor::ORANGE;
    MeshRenderer* mr = nullptr;
    SplineContainer* splineContainer = nullptr;  // the track the balls start on
    PlayerData playerData;
    SplineFollower* controller = nullptr;  // holds the marker at a distance along a spline
    glm::vec3 finalScale{1.0f};            // resting scale
    glm::vec3 StartScale{1.0f};            // the scale the marker first pops to

    // Puts the marker on `container` at `pose` (world units from the spline's start).
    void Init(const PlayerData& data, SplineContainer* container, float pose);
    // Wears the colour's marker material.
    void SetPlayerData(const PlayerData& data);
    // Places one of the player's points and plays its pop-in.
    void InitPlayer(PlayerColor color, const PlayerData& data, SplineContainer* container,
                    float pose);
    // Shown again, scale animation stopped where it is.
    void Reset();
    // Hidden at launch.
    void OnStartMove();

protected:
    // After all updates: a marker held by its follower sits just in front of the track.
    void LateUpdate() override;

private:
    // Keeps x and y and sets world z to the marker's height in front of the tracks.
    void Lift();

    TweenHandle scaleTween_;
};

}  // namespace tp
