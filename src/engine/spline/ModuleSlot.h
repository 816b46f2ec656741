#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class GeneratorModule;

// What travels along a link. An output feeds only inputs of the same kind.
enum class SlotData : std::uint8_t {
    Path,    // a spline to extrude along (PathInput)
    Shape,   // a 2D cross-section (ShapeInput)
    Volume,  // sampled rings of an extrusion (ShapeExtrusion)
    VMesh,   // triangle mesh data with its material (VolumeMesh)
};

// A named connection point of a generator module. An output may feed any number of inputs; an
// input takes one link (linking it again drops the earlier one), so a module taken back from a
// pool is simply rewired. Slots belong to their module and live as long as it does.
//
// Data is not pushed along a link: an output carries a version that its module bumps at every
// build, and an input remembers the version it last read. An input whose source moved on, or
// whose link changed, makes its module due for a rebuild.
class ModuleSlot {
public:
    enum class Direction : std::uint8_t { Input, Output };

    ModuleSlot(GeneratorModule& owner, std::string name, Direction direction, SlotData data);
    ModuleSlot(const ModuleSlot&) = delete;
    ModuleSlot& operator=(const ModuleSlot&) = delete;
    ~ModuleSlot();

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] GeneratorModule& owner() const { return *owner_; }
    [[nodiscard]] Direction direction() const { return direction_; }
    [[nodiscard]] bool isInput() const { return direction_ == Direction::Input; }
    [[nodiscard]] SlotData data() const { return data_; }

    // The slots at the other end: an input's single source, or the inputs an output feeds, in
    // the order they were linked.
    [[nodiscard]] const std::vector<ModuleSlot*>& links() const { return links_; }
    // Room for `more` links beyond the present ones.
    void ReserveLinks(std::size_t more);
    [[nodiscard]] bool IsLinkedTo(const ModuleSlot& other) const;
    // An input's source output, or nullptr.
    [[nodiscard]] ModuleSlot* source() const { return links_.empty() ? nullptr : links_.front(); }

    // Output: grows by one at each build of the owner. Starts at 1.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // Input: its link changed or its source was rebuilt since the owner last read it.
    [[nodiscard]] bool stale() const;
    // Input: the owner's last build read the source's previous version over the same link, so
    // the source's note of what it changed in its latest build applies to what the owner holds.
    [[nodiscard]] bool FollowsLastRead() const;

    // Drops every link of this slot.
    void UnlinkAll();

private:
    friend class GeneratorModule;
    friend void Link(ModuleSlot& output, ModuleSlot& input);
    friend void Unlink(ModuleSlot& output, ModuleSlot& input);

    // After the owner's build.
    void MarkRead();
    void MarkBuilt() { ++version_; }

    GeneratorModule* owner_;
    std::string name_;
    Direction direction_;
    SlotData data_;
    std::vector<ModuleSlot*> links_;
    std::uint64_t version_ = 1;  // output
    std::uint64_t read_ = 0;     // input: source version at the owner's last build
    bool relinked_ = false;      // input: link changed since the owner's last build
};

// Links an output to an input of the same kind. Nothing happens when they are linked already;
// an input linked elsewhere drops that link first. The input's module is due for a rebuild, and
// the modules from it downstream reserve their buffers for what can now reach them.
void Link(ModuleSlot& output, ModuleSlot& input);
// Removes the link if there is one; the input's module is due for a rebuild (it has lost data).
void Unlink(ModuleSlot& output, ModuleSlot& input);

}  // namespace tp
