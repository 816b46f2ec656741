#include "track/Portal.h"

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"

namespace tp {

namespace {
constexpr float kShrinkSeconds = 0.6f;
constexpr float kRestScale = 0.5f;
}  // namespace

void Portal::Reset() {
    activated_ = false;
    TweenManager& tweens = engine().tweens();
    tweens.Kill(tween);
    // OnActivated replaces `tween` without killing the running one; stop that one as well, so a
    // portal reset while still shrinking stays at half size.
    tweens.KillTarget(&gameObject());
    transform().localScale = glm::vec3(kRestScale);
}

void Portal::ShrinkAway() {
    tween = TweenLocalScale(transform(), glm::vec3(0.0f), kShrinkSeconds, Ease::CircIn);
    if (activateParticleSystem) activateParticleSystem->Play();
}

void Portal::Activate() {
    if (activated_) return;
    activated_ = true;
    engine().tweens().Kill(tween);
    ShrinkAway();
    if (neightbour && !neightbour->gameObject().destroyed()) neightbour->OnActivated();
}

void Portal::OnActivated() {
    ShrinkAway();
}

}  // namespace tp
