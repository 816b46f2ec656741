#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace tp {

class GeneratorModule;

// Rebuilds the modules lent to it. It references its modules and owns none: destroying the
// generator unlinks them and hands back to the scene root the objects it took in, so pooled
// modules survive the level the generator belongs to.
//
// Automatic refresh runs in LateUpdate, after every Update of the frame, so ranges set during
// the fixed steps and updates of a frame show in that frame. It rebuilds the modules that
// changed (and those downstream of them, which then read new data), at once the first time and
// afterwards only when at least refreshDelay has passed since the last rebuild.
class MeshGenerator : public Component {
public:
    MeshGenerator() = default;
    ~MeshGenerator() override;

    // Seconds of real time between automatic rebuilds, counted in whole frames of
    // kFrameSeconds (0.05 is 3 frames). 0 rebuilds in every frame that has a change.
    float refreshDelay = 0.0f;
    // Rebuild changed modules by itself while enabled on an active object.
    bool autoRefresh = false;

    // Lends `module` to this generator; a module attached elsewhere leaves that generator first
    // (and loses its links). Its object becomes the last child of this generator's object with
    // its local position, rotation and scale kept, unless it already sits on that object or
    // below it. What the module shows is cleared until this generator rebuilds it.
    void Attach(GeneratorModule& module);
    // The module leaves this generator and loses its links; its object stays where it is.
    void Detach(GeneratorModule& module);
    [[nodiscard]] const std::vector<GeneratorModule*>& modules() const { return modules_; }
    // Room for `more` modules beyond the attached ones, their objects included, so that
    // attaching them allocates nothing.
    void ReserveModules(std::size_t more);
    [[nodiscard]] bool Has(const GeneratorModule& module) const;

    // Some attached module is due for a rebuild.
    [[nodiscard]] bool HasChanges() const;
    // Rebuilds every changed module now, upstream before downstream, whatever the delay.
    void RebuildNow();

    // refreshDelay in frames, rounded to the nearest frame.
    [[nodiscard]] int RefreshDelayFrames() const;
    // Rebuild passes that found something to do.
    [[nodiscard]] std::uint64_t rebuildCount() const { return rebuildCount_; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend class GeneratorModule;

    // A module going away: drop it without touching it further.
    void Forget(GeneratorModule& module);
    void Release(GeneratorModule& module, bool toSceneRoot);
    void SortModules();
    void Visit(GeneratorModule& module);

    std::vector<GeneratorModule*> modules_;
    std::vector<GeneratorModule*> order_;  // upstream first; sorted at each pass (links may change)
    std::uint64_t pass_ = 0;
    std::uint64_t rebuildCount_ = 0;
    int lastRebuildFrame_ = 0;
    bool rebuiltOnce_ = false;
};

}  // namespace tp
