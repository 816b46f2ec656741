/*
 * Turns feedback events into hints on the coached levels. Init prepares the marks and the caption
 * storage and must run before the first level start, where OnEvent settles whether the coach is
 * active. An accepted press only raises drawPending_, and LateUpdate does the drawing later in the
 * frame, when the new marker is in the controller's list. Skip and the launch of the last coached
 * level both end in Finish, which stores the preference.
 */
#include "game/Coach.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ClickController.h"
#include "hud/HudNotice.h"
#include "hud/TouchIndicator.h"
#include "track/StartPoint.h"

namespace tp {

void Coach::Init(bool enabled) {
    // Without captions no level would count as coached, so the coach stays off.
    enabled_ = enabled && !captions.empty();
    std::size_t longest = 0;
    // The text is sized once for the longest caption, so changing captions later need not grow it.
    for (const std::string& c : captions) longest = std::max(longest, c.size());
    if (captionText != nullptr) {
        captionText->text.reserve(longest);
        captionText->ReserveLayout();
    }
    if (skipButton != nullptr) skipButton->SetActive(false);
    markImages_.clear();
    // Kept in step with wayMarks index by index; a mark without an image leaves a null entry,
    // which the tinting skips.
    for (TouchIndicator* m : wayMarks) markImages_.push_back(m->gameObject().GetComponent<Image>());
    HideMarks();
}

// Three captions coach counters 0, 1 and 2. OnEvent relies on this check before it indexes
// captions with the counter.
bool Coach::OnCoachedLevel() const {
    return active_ && controller->levelCount >= 0 &&
           static_cast<std::size_t>(controller->levelCount) < captions.size();
}

void Coach::OnEvent(FeedbackEvent event) {
    switch (event) {
        case FeedbackEvent::LevelStart:
            // The saved game is read when play begins: the store may be set up after the scene.
            if (!started_) active_ = enabled_ && engine().prefs().GetInt(kPreference, 0) == 0;
            // From here on active_ changes only through Finish, so later level starts cannot
            // switch the coach on again.
            started_ = true;
            HideMarks();
            if (caption != nullptr) caption->Hide();
            if (skipButton != nullptr) skipButton->SetActive(OnCoachedLevel());
            if (const PlayerData* player =
                    controller->playerMaterial.Find(controller->playerColor)) {
                // The marks fade away from the point, as a trail thins out.
                const std::size_t perSide = std::max<std::size_t>(markImages_.size() / 2, 1);
                for (std::size_t i = 0; i < markImages_.size(); ++i) {
                    if (markImages_[i] == nullptr) continue;
                    // Six marks make three per side: steps run 0, 1, 2 on each half, giving alphas
                    // 1.0, 0.8 and 0.6.
                    const float step = static_cast<float>(i % perSide);
                    glm::vec4 c = player->paintColor;
                    c.a = 1.0f - 0.6f * step / static_cast<float>(perSide);
                    markImages_[i]->color = c;
                }
            }
            break;
        case FeedbackEvent::PointPlaced:
            // The new point is on the track once the press is through: drawn after the frame's
            // updates.
            if (OnCoachedLevel()) drawPending_ = true;
            break;
        case FeedbackEvent::Launch:
            if (!OnCoachedLevel()) break;
            if (caption != nullptr && captionText != nullptr) {
                captionText->SetText(captions[static_cast<std::size_t>(controller->levelCount)]);
                caption->Show();
            }
            if (static_cast<std::size_t>(controller->levelCount) + 1 == captions.size()) Finish();
            break;
        case FeedbackEvent::MatchEnd:
            HideMarks();
            break;
        default:
            break;
    }
}

void Coach::LateUpdate() {
    if (!drawPending_) return;
    // Cleared before the early returns, so a press that cannot be drawn is dropped instead of
    // being tried again each frame.
    drawPending_ = false;
    if (camera == nullptr || controller->playerStarts.empty() || wayMarks.empty()) return;
    // PlacePlayerPoint appends, so the newest point is the last one.
    const StartPoint* point = controller->playerStarts.back();
    if (point->controller == nullptr || point->controller->spline() == nullptr) return;
    const SplineCurve& curve = point->controller->spline()->curve();
    const float at = point->controller->position();
    const std::size_t perSide = wayMarks.size() / 2;
    for (std::size_t i = 0; i < wayMarks.size(); ++i) {
        const bool forward = i < perSide;
        // With a spacing of 0.45, six marks and the point at 2.0, the forward marks stand at 2.45,
        // 2.90 and 3.35, the backward ones at 1.55, 1.10 and 0.65.
        const float step = markSpacing * static_cast<float>((forward ? i : i - perSide) + 1);
        float d = forward ? at + step : at - step;
        TouchIndicator& mark = *wayMarks[i];
        // A ball stops at an open end: no mark past it.
        if (!curve.Closed() && (d < 0.0f || d > curve.Length())) {
            // The mark may still be showing from an earlier point, so it has to be switched off,
            // not just passed over.
            mark.Disactivate();
            continue;
        }
        const glm::vec3 s = camera->WorldToScreenPoint(curve.PositionAtDistance(d));
        mark.Activate(TouchIndicatorInfo(glm::vec3(s.x, s.y, 0.0f), -1));
    }
}

// Finish comes first and drops a pending drawing, so LateUpdate cannot bring the marks back after
// they are hidden.
void Coach::Skip() {
    Finish();
    HideMarks();
    if (caption != nullptr) caption->Hide();
}

// Leaves the marks and the caption alone: after the last coached launch the caption stays up,
// while Skip hides both itself.
void Coach::Finish() {
    active_ = false;
    drawPending_ = false;
    engine().prefs().SetInt(kPreference, 1);
    if (skipButton != nullptr) skipButton->SetActive(false);
}

void Coach::HideMarks() {
    for (TouchIndicator* m : wayMarks) m->Disactivate();
}

}  // namespace tp
