#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace tp {

// The level picker. This least form keeps the loader so a tool can call it.
class DebugLevelPanel : public Component {
public:
    void Init(int levelCount, std::function<void(int)> loadLevel) {
        count = levelCount;
        loader = std::move(loadLevel);
    }
    int count = 0;
    std::function<void(int)> loader;
};

}  // namespace tp
