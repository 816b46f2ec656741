#pragma once

#include <array>
#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

namespace tp {

class Text;
class Transform;

// The stars of a finished match on the result panel, with the player's best share and what
// was new. The slots show empty from the start; the earned ones pop in one by one, each with
// its sound (onStar), once the bars start; then the news ("New best!", "New star!") appears.
class StarsRow : public Component {
public:
    std::array<Text*, 3> stars{};  // the three slots, left to right
    glm::vec4 earnedColor{1.0f};
    glm::vec4 emptyColor{1.0f, 1.0f, 1.0f, 0.2f};
    Text* bestText = nullptr;  // "Best 41.2%"
    Text* newsText = nullptr;  // hidden unless something is new
    std::string bestLabel;     // written before the share
    std::string newBestText;
    std::string newStarText;
    std::string decimalSeparator = ".";
    float firstDelay = 0.1f;  // seconds after the bars start
    float gapSeconds = 0.3f;  // between two stars
    float popSeconds = 0.25f;
    std::function<void()> onStar;

    // Room for every text it may write; once, at start-up.
    void Init();
    // What the coming panel shows: `earned` stars of 3, the best share (percent) and the news.
    void Show(int earned, float bestPercent, bool newBest, bool newStar);
    // Starts the stars' entrance (the panel's bars just started).
    void Play();
    // Everything hidden, animations stopped.
    void Reset();

    [[nodiscard]] int earned() const { return earned_; }
    // Stars that have popped in so far.
    [[nodiscard]] int shown() const { return shown_; }

private:
    void PopNext();

    int earned_ = 0;
    int shown_ = 0;
    bool news_ = false;
    TweenHandle delay_;
    std::array<TweenHandle, 3> pops_{};
};

}  // namespace tp
