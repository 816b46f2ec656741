/*
 * Keeps the links between module slots and tells an input whether its source has moved on. Link
 * and Unlink edit both ends together, flag the input as relinked and mark its module changed.
 * Afterwards version_, read_ and relinked_ are enough to decide what is stale, until MarkRead
 * resets the comparison.
 */
#include "engine/spline/ModuleSlot.h"

#include <algorithm>
#include <cassert>

#include "engine/spline/GeneratorModule.h"

namespace tp {

ModuleSlot::ModuleSlot(GeneratorModule& owner, std::string name, Direction direction, SlotData data)
    : owner_(&owner), name_(std::move(name)), direction_(direction), data_(data) {
    // Room for the usual single link, so that wiring a pooled module allocates nothing.
    links_.reserve(1);
}

void ModuleSlot::ReserveLinks(std::size_t more) {
    links_.reserve(links_.size() + more);
}

ModuleSlot::~ModuleSlot() {
    UnlinkAll();
}

bool ModuleSlot::IsLinkedTo(const ModuleSlot& other) const {
    return std::find(links_.begin(), links_.end(), &other) != links_.end();
}

bool ModuleSlot::stale() const {
    // A new source may happen to carry the same version number as the old one, so the number alone
    // can't reveal a changed link.
    if (relinked_) return true;
    const ModuleSlot* src = source();
    return src && src->version_ != read_;
}

bool ModuleSlot::FollowsLastRead() const {
    const ModuleSlot* src = source();
    // With read_ at 4, version 5 follows on; at 6 a build was missed, and its changes would be
    // lost to a partial update.
    return !relinked_ && src && src->version_ == read_ + 1;
}

void ModuleSlot::MarkRead() {
    const ModuleSlot* src = source();
    read_ = src ? src->version_ : 0;
    relinked_ = false;
}

void ModuleSlot::UnlinkAll() {
    // Unlink shortens links_ on each pass, so the loop takes the last entry afresh instead of
    // iterating.
    while (!links_.empty()) {
        ModuleSlot* other = links_.back();
        if (isInput()) {
            Unlink(*other, *this);
        } else {
            Unlink(*this, *other);
        }
    }
}

void Link(ModuleSlot& output, ModuleSlot& input) {
    assert(!output.isInput() && input.isInput() && "Link takes an output slot, then an input slot");
    assert(output.data() == input.data() && "Link joins slots that carry different data");
    assert(&output.owner() != &input.owner() && "Link would feed a module into itself");
    assert(!input.owner().Feeds(output.owner()) && "Link would close a loop of modules");
    if (input.IsLinkedTo(output)) return;
    if (ModuleSlot* old = input.source()) Unlink(*old, input);
    output.links_.push_back(&input);
    input.links_.push_back(&output);
    input.relinked_ = true;
    input.owner().MarkChanged();
    input.owner().ReserveDownstream();
}

void Unlink(ModuleSlot& output, ModuleSlot& input) {
    auto it = std::find(output.links_.begin(), output.links_.end(), &input);
    if (it == output.links_.end()) return;
    output.links_.erase(it);
    input.links_.erase(std::find(input.links_.begin(), input.links_.end(), &output));
    input.relinked_ = true;
    input.owner().MarkChanged();
    // Called after both ends are erased, so source() is already null for the handler.
    input.owner().OnInputUnlinked(input);
}

}  // namespace tp
