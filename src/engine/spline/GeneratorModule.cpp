/*
 * Keeps a module's slots and tells when it is due for a rebuild. Stale inputs or changed settings
 * make changed() true; RunBuild then builds, clears that state and marks the outputs built, which
 * makes the modules they feed due in turn. Destruction first leaves the generator, then drops the
 * links.
 */
#include "engine/spline/GeneratorModule.h"

#include "engine/spline/MeshGenerator.h"

namespace tp {

GeneratorModule::GeneratorModule(std::string name) : name_(std::move(name)) {}

GeneratorModule::~GeneratorModule() {
    // Only bookkeeping here: the scene may be tearing down around us.
    if (generator_) generator_->Forget(*this);
    UnlinkAll();
}

ModuleSlot* GeneratorModule::GetInput(std::string_view name) const {
    for (const auto& s : inputs_)
        if (s->name() == name) return s.get();
    return nullptr;
}

ModuleSlot* GeneratorModule::GetOutput(std::string_view name) const {
    for (const auto& s : outputs_)
        if (s->name() == name) return s.get();
    return nullptr;
}

bool GeneratorModule::changed() const {
    if (SettingsChanged()) return true;
    for (const auto& s : inputs_)
        if (s->stale()) return true;
    return false;
}

void GeneratorModule::UnlinkAll() {
    for (auto& s : inputs_) s->UnlinkAll();
    for (auto& s : outputs_) s->UnlinkAll();
}

// Walks depth-first along the links with no record of visited modules, so it relies on the links
// forming no loop. With A linked to B and B to C, A.Feeds(C) finds C by asking B.
bool GeneratorModule::Feeds(const GeneratorModule& other) const {
    for (const auto& out : outputs_)
        for (const ModuleSlot* in : out->links())
            if (&in->owner() == &other || in->owner().Feeds(other)) return true;
    return false;
}

ModuleSlot& GeneratorModule::AddInput(std::string name, SlotData data) {
    inputs_.push_back(
        std::make_unique<ModuleSlot>(*this, std::move(name), ModuleSlot::Direction::Input, data));
    return *inputs_.back();
}

ModuleSlot& GeneratorModule::AddOutput(std::string name, SlotData data) {
    outputs_.push_back(
        std::make_unique<ModuleSlot>(*this, std::move(name), ModuleSlot::Direction::Output, data));
    return *outputs_.back();
}

void GeneratorModule::ReserveDownstream() {
    Reserve();
    for (const auto& out : outputs_)
        for (const ModuleSlot* in : out->links()) in->owner().ReserveDownstream();
}

void GeneratorModule::OutputsChanged() {
    for (auto& s : outputs_) s->MarkBuilt();
}

void GeneratorModule::OnDestroy() {
    if (generator_) generator_->Forget(*this);
    UnlinkAll();
}

void GeneratorModule::RunBuild() {
    Build();
    // Cleared after Build, so a MarkChanged made during the build does not by itself cause another
    // one.
    changed_ = false;
    for (auto& s : inputs_) s->MarkRead();
    for (auto& s : outputs_) s->MarkBuilt();
}

}  // namespace tp
