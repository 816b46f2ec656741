#include "track/StartPoint.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {
constexpr float kMarkerZ = -0.25f;  // in front of the tracks (z 0 down to -0.2), toward the camera
constexpr float kPopSeconds = 0.1f;
constexpr float kSettleSeconds = 0.3f;
}  // namespace

void StartPoint::Init(const PlayerData& data, SplineContainer* container, float pose) {
    controller->SetEnabled(true);
    splineContainer = container;
    controller->SetSpline(container->spline);
    controller->SetPosition(pose);
    // Lifted at once: a marker taken from the pool mid-frame gets its first LateUpdate only next
    // frame, and a press in between measures its distance to it.
    Lift();
    SetPlayerData(data);
}

void StartPoint::Lift() {
    glm::vec3 p = transform().position();
    p.z = kMarkerZ;
    transform().SetPosition(p);
}

void StartPoint::SetPlayerData(const PlayerData& data) {
    playerData = data;
    mr->material = data.DotMat;
}

void StartPoint::InitPlayer(PlayerColor color, const PlayerData& data, SplineContainer* container,
                            float pose) {
    playerColor = color;
    Init(data, container, pose);
    transform().localScale = glm::vec3(0.0f);
    scaleTween_ = TweenLocalScale(transform(), StartScale, kPopSeconds, Ease::CircOut);
    engine().tweens().OnComplete(scaleTween_, [this] {
        scaleTween_ = TweenLocalScale(transform(), finalScale, kSettleSeconds, Ease::SineInOut);
    });
}

void StartPoint::Reset() {
    engine().tweens().Kill(scaleTween_);
    gameObject().SetActive(true);
}

void StartPoint::OnStartMove() {
    controller->SetEnabled(false);
    engine().tweens().Kill(scaleTween_);
    gameObject().SetActive(false);
}

void StartPoint::LateUpdate() {
    if (!controller || !controller->enabled()) return;
    Lift();
}

}  // namespace tp
