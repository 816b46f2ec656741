#include "game/ReplayRecorder.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "game/ClickController.h"
#include "game/GameScene.h"

namespace tp {

ReplayRecorder::ReplayRecorder(Engine& engine, GameScene& scene, std::uint64_t seed, bool alone,
                               MatchDone done)
    : engine_(engine), scene_(scene), seed_(seed), alone_(alone), done_(std::move(done)) {
    scene_.controller().matchStarted = [this] { OnMatchStarted(); };
    engine_.input().pressObserver = [this](glm::vec2 p) { OnPress(p); };
    // A recorder made after the first level started picks up the match in progress.
    if (scene_.controller().curLevel) OnMatchStarted();
}

ReplayRecorder::~ReplayRecorder() {
    scene_.controller().matchStarted = nullptr;
    engine_.input().pressObserver = nullptr;
}

void ReplayRecorder::Finish() {
    if (current_ && !current_->presses.empty() && done_) done_(*current_);
    current_.reset();
}

void ReplayRecorder::OnMatchStarted() {
    const int now = engine_.time().frameCount;
    if (current_) {
        // The press that ended the previous match (a button) landed on this very frame.
        auto& presses = current_->presses;
        presses.erase(
            std::remove_if(presses.begin(), presses.end(),
                           [&](const ReplayPress& p) { return p.frame == now - startFrame_ + 1; }),
            presses.end());
        Finish();
    }
    const ClickController& c = scene_.controller();
    const ContentSet& content = scene_.content();
    Replay r;
    const int file = scene_.FileIndexOf(c.curLevelPrefab);
    r.levelFile = file >= 0 ? content.levelFileNames[static_cast<std::size_t>(file)] : "";
    r.levelIndex = c.levelCount;
    r.alone = alone_;
    r.fromRotation = !alone_ && c.levelCount > static_cast<int>(c.levels.size()) - 1;
    r.contentHash = ContentHash(content, r.levelFile);
    r.seed = seed_;
    r.framed = scene_.framesLevels() && content.game.camera.frame.has_value();
    current_ = std::move(r);
    startFrame_ = now;
}

void ReplayRecorder::OnPress(glm::vec2 point) {
    if (!current_) return;
    ReplayPress p;
    // The start frame is frame 1 of the match; a headless replay starts the level on its frame 1.
    p.frame = engine_.time().frameCount - startFrame_ + 1;
    p.point = point;
    const Camera& cam = scene_.camera();
    p.screen = {cam.pixelWidth(), cam.pixelHeight()};
    current_->presses.push_back(p);
}

}  // namespace tp
