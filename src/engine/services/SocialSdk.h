#pragma once

#include <string>

namespace tp {

class Log;

// The social platform's SDK as the game uses it. This build has no network service behind it:
// it records what was asked in the log, so the calls keep their order and can be checked.
class SocialSdk {
public:
    SocialSdk(Log& log, std::string appId) : log_(log), appId_(std::move(appId)) {}

    [[nodiscard]] bool IsInitialized() const { return initialized_; }
    void Init();         // no callbacks
    void ActivateApp();  // reports an app activation

private:
    Log& log_;
    std::string appId_;
    bool initialized_ = false;
};

}  // namespace tp
