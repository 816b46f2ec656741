/*
 * Counts losses in a row from the match events and turns the count into a hint marker at a level's
 * start and a skip button on the loss panel. MatchEnd has to arrive before LosePanel and the next
 * LevelStart, since both read the count it sets. Each start hides both aids before deciding on the
 * hint again.
 */
#include "game/LossHelp.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "game/ClickController.h"
#include "hud/TouchIndicator.h"
#include "track/LevelBuilder.h"
#include "track/SplineContainer.h"

namespace tp {

namespace {
// As far from a track's open end as a scripted press on it.
constexpr float kEndInset = 0.01f;
}  // namespace

void LossHelp::OnEvent(FeedbackEvent event) {
    switch (event) {
        case FeedbackEvent::LevelStart:
            // The count follows one level: another level starts from none.
            if (started_ && controller->curLevelPrefab != level_) losses_ = 0;
            // Until the first start this flag is false, which lets a count from SetStartingLosses
            // survive that start. `level_` changes only after the comparison above; set sooner, a
            // new level would never be noticed.
            started_ = true;
            level_ = controller->curLevelPrefab;
            Hide();
            // With a limit of 2, losing two tries shows the marker as the third begins. ShowHint
            // looks up `level_`, so it must already be set.
            if (hintAfterLosses > 0 && losses_ >= hintAfterLosses) ShowHint();
            break;
        case FeedbackEvent::Launch:
            if (hintMarker != nullptr) hintMarker->Disactivate();
            break;
        case FeedbackEvent::MatchEnd:
            losses_ = controller->lastWin() ? 0 : losses_ + 1;
            break;
        case FeedbackEvent::LosePanel:
            // A skip moves the sequence on: never offered on a replay or a daily level.
            if (skipButton != nullptr && skipAfterLosses > 0 && losses_ >= skipAfterLosses &&
                controller->playPath == ClickController::PlayPath::Sequence)
                skipButton->SetActive(true);
            break;
        default:
            break;
    }
}

bool LossHelp::hintShown() const {
    return hintMarker != nullptr && hintMarker->isActivated;
}

bool LossHelp::skipOffered() const {
    return skipButton != nullptr && skipButton->activeSelf();
}

void LossHelp::ShowHint() {
    if (hintMarker == nullptr || camera == nullptr || controller->splineContainers == nullptr)
        return;
    const auto it =
        std::find_if(spots.begin(), spots.end(), [&](const auto& s) { return s.first == level_; });
    if (it == spots.end()) return;
    const SplineContainer* track = FindTrack(*controller->splineContainers, it->second.track);
    if (track == nullptr) return;
    const SplineCurve& curve = track->spline->curve();
    float distance = it->second.distance;
    // An open track of length 5 turns distance 5 into 4.99. The inner max keeps the upper bound
    // from falling below the lower one on a very short track, where std::clamp would be undefined:
    // length 0.015 gives 0.01 for both.
    if (!curve.Closed())
        distance = std::clamp(distance, kEndInset, std::max(kEndInset, curve.Length() - kEndInset));
    const glm::vec3 screen = camera->WorldToScreenPoint(curve.PositionAtDistance(distance));
    // The spot is projected once, at the start, so the marker holds a fixed screen position.
    hintMarker->Activate(TouchIndicatorInfo(glm::vec3(screen.x, screen.y, 0.0f), -1));
}

void LossHelp::Hide() {
    if (hintMarker != nullptr) hintMarker->Disactivate();
    if (skipButton != nullptr) skipButton->SetActive(false);
}

}  // namespace tp
