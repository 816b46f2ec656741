/*
 * Tells a tap from a drag by how far the pointer strays from where it went down, in the order
 * Down, Move, Up.
 */
#include "hud/DragTapGesture.h"

#include <glm/geometric.hpp>

namespace tp {

void DragTapGesture::Down(glm::vec2 p) {
    active_ = true;
    dragging_ = false;
    start_ = last_ = p;
}

void DragTapGesture::Move(glm::vec2 p) {
    if (!active_) return;
    last_ = p;
    // Never set back before the next Down, so returning to the start still ends as a drag.
    if (glm::length(p - start_) > slop_) dragging_ = true;
}

DragTapGesture::End DragTapGesture::Up(glm::vec2 p) {
    if (!active_) return End::None;
    Move(p);
    active_ = false;
    return dragging_ ? End::Drag : End::Tap;
}

}  // namespace tp
