/*
 * Orders the attached modules by their links and rebuilds the changed ones, sources first. Attach
 * and Release keep a module's back pointer, its adopted flag and the modules_ list in step.
 * LateUpdate decides whether a pass is due, and RebuildNow sorts afresh, builds and notes the
 * frame that the next delay counts from.
 */
#include "engine/spline/MeshGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/GeneratorModule.h"

namespace tp {

MeshGenerator::~MeshGenerator() {
    // Only bookkeeping here: the scene may be tearing down around us.
    for (GeneratorModule* m : modules_) {
        // A module that outlives this generator must not call Forget on it from its own
        // destructor.
        m->generator_ = nullptr;
        m->adopted_ = false;
        m->UnlinkAll();
    }
    modules_.clear();
}

bool MeshGenerator::Has(const GeneratorModule& module) const {
    return std::find(modules_.begin(), modules_.end(), &module) != modules_.end();
}

void MeshGenerator::Attach(GeneratorModule& module) {
    assert(!gameObject().destroyed() && "Attach to a generator whose object was destroyed");
    if (module.generator_ == this) return;
    if (module.generator_) module.generator_->Detach(module);
    modules_.push_back(&module);
    // Keeps the sort free of allocation: order_ can hold as many entries as modules_.
    order_.reserve(modules_.capacity());
    module.generator_ = this;
    module.adopted_ = false;
    module.visitMark_ = 0;  // marks of an earlier generator's passes mean nothing here
    Transform& t = module.transform();
    if (&module.gameObject() != &gameObject() && !t.IsChildOf(transform())) {
        t.SetParent(&transform(), false);
        module.adopted_ = true;
    }
    module.OnAttached();
    module.MarkChanged();
}

void MeshGenerator::ReserveModules(std::size_t more) {
    modules_.reserve(modules_.size() + more);
    order_.reserve(modules_.capacity());
    transform().ReserveChildren(more);
}

void MeshGenerator::Detach(GeneratorModule& module) {
    if (module.generator_ != this) return;
    Release(module, false);
}

void MeshGenerator::Forget(GeneratorModule& module) {
    module.generator_ = nullptr;
    module.adopted_ = false;
    std::erase(modules_, &module);
    std::erase(order_, &module);
}

void MeshGenerator::Release(GeneratorModule& module, bool toSceneRoot) {
    // Read first, because Forget clears the flag.
    const bool adopted = module.adopted_;
    Forget(module);
    module.UnlinkAll();
    if (toSceneRoot && adopted && module.transform().parent() == &transform())
        module.transform().SetParent(nullptr, true);
}

// Release takes the module off modules_, which is what ends the loop.
void MeshGenerator::OnDestroy() {
    // When our object goes, the engine takes its children with it: first move out the module
    // objects we took in, so pooled modules outlive the level.
    const bool objectGoes = gameObject().destroyed();
    while (!modules_.empty()) Release(*modules_.back(), objectGoes);
}

bool MeshGenerator::HasChanges() const {
    for (const GeneratorModule* m : modules_)
        if (m->changed()) return true;
    return false;
}

int MeshGenerator::RefreshDelayFrames() const {
    const float frames = std::round(refreshDelay / kFrameSeconds);
    // Zero and negative delays both give 0.
    return frames > 0.0f ? static_cast<int>(frames) : 0;
}

void MeshGenerator::Visit(GeneratorModule& module) {
    if (module.visitMark_ == pass_) return;
    // Marked before the recursion, so a module reached by several paths is listed once, after its
    // sources.
    module.visitMark_ = pass_;
    for (const auto& in : module.inputs())
        if (ModuleSlot* src = in->source())
            if (src->owner().generator_ == this) Visit(src->owner());
    order_.push_back(&module);
}

void MeshGenerator::SortModules() {
    ++pass_;
    order_.clear();
    for (GeneratorModule* m : modules_) Visit(*m);
}

void MeshGenerator::RebuildNow() {
    SortModules();
    bool any = false;
    for (GeneratorModule* m : order_) {
        // Asked at the module's turn, not before the loop: a source built earlier in this pass has
        // just made its inputs stale.
        if (!m->changed()) continue;
        m->RunBuild();
        any = true;
    }
    if (!any) return;
    ++rebuildCount_;
    lastRebuildFrame_ = engine().time().frameCount;
    rebuiltOnce_ = true;
}

void MeshGenerator::LateUpdate() {
    if (!autoRefresh || !engine().drawn) return;
    // With a delay of 3 frames and a rebuild on frame 10, frames 11 and 12 return here and frame
    // 13 may rebuild. A direct RebuildNow that builds something restarts the count too.
    if (rebuiltOnce_ && engine().time().frameCount - lastRebuildFrame_ < RefreshDelayFrames())
        return;
    if (!HasChanges()) return;
    RebuildNow();
}

}  // namespace tp
