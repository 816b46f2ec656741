/*
 * Turns each event of a match into sound, vibration and small HUD effects. An event first plays
 * its cue, then runs its own case. A level start resets the HUD pieces and tints the win effects
 * early, so they are ready when the win panel event plays the celebration.
 */
#include "game/GameFeedback.h"

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/ClickController.h"
#include "game/Finish.h"
#include "hud/HudNotice.h"
#include "hud/LevelIntroBanner.h"

namespace tp {

void GameFeedback::OnEvent(FeedbackEvent event) {
    const auto i = static_cast<std::size_t>(event);
    const int frame = engine().time().frameCount;
    // The frame stamp is kept per event, so a repeat is held back without silencing a different
    // event of the same frame.
    if (cues[i] >= 0 && lastPlayedFrame_[i] != frame) {
        lastPlayedFrame_[i] = frame;
        engine().audio().Play(cues[i]);
    }
    switch (event) {
        case FeedbackEvent::LevelStart:
            OnLevelStart();
            break;
        case FeedbackEvent::PressRefused:
            if (controller->tutorial && tutorialMiss) tutorialMiss->Show();
            Vibrate(refusedVibration);
            break;
        case FeedbackEvent::PointPlaced:
            if (tutorialMiss) tutorialMiss->Hide();
            // A point placed during the fade must not start a second tween on the same alpha, and
            // a hint already at zero needs none.
            if (firstHint && firstHint->gameObject().activeInHierarchy() &&
                firstHint->alpha > 0.0f && !engine().tweens().IsActive(hintFade_))
                hintFade_ =
                    TweenCanvasGroupAlpha(*firstHint, 0.0f, hintFadeSeconds, Ease::SineInOut);
            break;
        case FeedbackEvent::WinPanel:
            for (ParticleSystem* ps : celebration) ps->Play();
            Vibrate(winVibration);
            break;
        default:
            break;
    }
}

void GameFeedback::OnLevelStart() {
    if (tutorialMiss) tutorialMiss->Hide();
    // The fade is killed before alpha returns to 1, or a tween still running would pull the hint
    // back towards 0.
    engine().tweens().Kill(hintFade_);
    if (firstHint) firstHint->alpha = 1.0f;
    if (introBanner) {
        const Template* level = controller->curLevelPrefab;
        introBanner->Show(level ? level->name() : std::string_view(), controller->playerPointCount);
    }
    // The win is celebrated in the player's colour, known from the level's start.
    const PlayerData* player = controller->playerMaterial.Find(controller->playerColor);
    // Without an entry for the colour, the effects keep the tint they had.
    if (!player) return;
    if (finish)
        for (ParticleSystem* ps : finish->finishPs) ps->startColor = player->paintColor;
    for (ParticleSystem* ps : celebration) ps->startColor = player->paintColor;
}

void GameFeedback::SetSoundOn(bool on) {
    soundOn_ = on;
    engine().audio().SetMuted(!on);
}

void GameFeedback::Vibrate(const std::vector<int>& pattern) {
    if (soundOn_ && !pattern.empty()) engine().haptics().Vibrate(pattern);
}

}  // namespace tp
