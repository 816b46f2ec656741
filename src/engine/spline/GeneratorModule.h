#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/spline/ModuleSlot.h"

namespace tp {

class MeshGenerator;

// One stage of a mesh generator: it reads what its input slots are linked to and offers what
// it builds on its output slots. A module is a component on its own scene object; it is lent to
// one MeshGenerator at a time (MeshGenerator::Attach), which rebuilds it when it has changed.
// Generators never own or destroy modules, so pooled modules outlive the levels they serve.
class GeneratorModule : public Component {
public:
    explicit GeneratorModule(std::string name);
    ~GeneratorModule() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Slots by name, or nullptr when the module has none of that name.
    [[nodiscard]] ModuleSlot* GetInput(std::string_view name) const;
    [[nodiscard]] ModuleSlot* GetOutput(std::string_view name) const;
    [[nodiscard]] const std::vector<std::unique_ptr<ModuleSlot>>& inputs() const { return inputs_; }
    [[nodiscard]] const std::vector<std::unique_ptr<ModuleSlot>>& outputs() const {
        return outputs_;
    }

    // Due for a rebuild: a setting changed, or an input's link or source changed, since the last
    // build.
    [[nodiscard]] bool changed() const;
    void MarkChanged() { changed_ = true; }

    // The generator this module is attached to, or nullptr.
    [[nodiscard]] MeshGenerator* generator() const { return generator_; }

    // Drops every link of every slot.
    void UnlinkAll();

    // True when data flows from this module, over one link or more, into `other`.
    [[nodiscard]] bool Feeds(const GeneratorModule& other) const;

protected:
    ModuleSlot& AddInput(std::string name, SlotData data);
    ModuleSlot& AddOutput(std::string name, SlotData data);

    // Rebuilds what this module offers from what its inputs offer now. Called by the generator,
    // after the modules upstream of it have been rebuilt in the same pass.
    virtual void Build() = 0;
    // Sets buffer capacity aside for the largest result the present links can bring, so later
    // builds allocate nothing. Called when an input is linked and when a sizing setting changes.
    virtual void Reserve() {}
    // Called when the module is attached to a generator.
    virtual void OnAttached() {}
    // Called at once when `input` loses its link (also when the source goes away), before any
    // rebuild: drop anything that points into the source.
    virtual void OnInputUnlinked(ModuleSlot& input) { (void)input; }
    // A change of this module's own state that setters cannot flag (fields set directly).
    [[nodiscard]] virtual bool SettingsChanged() const { return changed_; }

    // Reserve here and in every module downstream.
    void ReserveDownstream();
    // Capacity for n elements, written once: the pages are the process's from then on, so
    // filling the buffer later neither allocates nor raises the resident size.
    template <class T>
    static void CommitStorage(std::vector<T>& v, std::size_t n) {
        if (v.capacity() >= n) return;
        const std::size_t kept = v.size();
        v.reserve(n);
        v.resize(n);
        v.resize(kept);
    }
    // What the outputs offer changed outside a build (a source that needs no build): the
    // modules they feed are due for a rebuild, whether or not this one is attached.
    void OutputsChanged();

    void OnDestroy() override;

private:
    friend class MeshGenerator;
    friend void Link(ModuleSlot& output, ModuleSlot& input);
    friend void Unlink(ModuleSlot& output, ModuleSlot& input);

    void RunBuild();

    std::string name_;
    bool changed_ = true;
    std::vector<std::unique_ptr<ModuleSlot>> inputs_;
    std::vector<std::unique_ptr<ModuleSlot>> outputs_;
    MeshGenerator* generator_ = nullptr;
    bool adopted_ = false;         // the generator moved this module's object under its own
    std::uint64_t visitMark_ = 0;  // the generator's ordering pass
};

}  // namespace tp
