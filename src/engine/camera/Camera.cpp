/*
 * Converts between world, screen and clip space for one camera, and keeps the engine's main camera
 * pointer in step with enabling and disabling. Points, rays and the projection matrix take their
 * scale from TanHalfFov and shift by viewCentre in the same way, so a change to either rule must
 * be made in all of them or picking will no longer match the picture.
 */
#include "engine/camera/Camera.h"

#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Trig.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace tp {

// Covers a camera destroyed while it is still registered; after OnDisable mainOf_ is null and
// nothing happens. The engine must still exist if mainOf_ is set.
Camera::~Camera() {
    if (mainOf_ && mainOf_->mainCamera() == this) mainOf_->SetMainCamera(nullptr);
}

// The engine is remembered here, so changing isMain later does not affect what OnDisable has to
// undo.
void Camera::OnEnable() {
    if (!isMain) return;
    mainOf_ = &engine();
    mainOf_->SetMainCamera(this);
}

void Camera::OnDisable() {
    // A camera enabled later may have taken over, and its claim must be left alone.
    if (mainOf_ && mainOf_->mainCamera() == this) mainOf_->SetMainCamera(nullptr);
    mainOf_ = nullptr;
}

void Camera::SetScreenSize(int width, int height) {
    // aspect() and the pixel conversions divide by these sizes.
    assert(width > 0 && height > 0 && "camera screen size must be positive");
    width_ = width;
    height_ = height;
}

float Camera::aspect() const {
    return static_cast<float>(width_) / static_cast<float>(height_);
}

glm::vec3 Camera::position() const {
    return transform().position();
}
glm::quat Camera::rotation() const {
    return transform().rotation();
}
glm::vec3 Camera::forward() const {
    return glm::normalize(rotation() * glm::vec3(0, 0, 1));
}

float Camera::TanHalfFov() const {
    // NaN never equals itself, so a NaN field of view is taken afresh each time.
    if (!(fieldOfView == tanOfFov_)) {
        tanOfFov_ = fieldOfView;
        tanHalfAuthored_ = Tan(glm::radians(fieldOfView) * 0.5f);
    }
    // Only the authored tangent is cached. The aspect is applied on each call, so SetScreenSize
    // and referenceAspect take effect without resetting anything.
    const float authored = tanHalfAuthored_;
    const float a = aspect();
    if (referenceAspect > 0.0f && a < referenceAspect) return authored * (referenceAspect / a);
    return authored;
}

float Camera::EffectiveFieldOfView() const {
    return glm::degrees(2.0f * Atan(TanHalfFov()));
}

void Camera::LookAt(glm::vec3 target, glm::vec3 up) {
    const glm::vec3 offset = target - position();
    // A zero offset has no direction, and normalizing it would give NaN.
    if (glm::dot(offset, offset) == 0.0f) return;
    const glm::vec3 dir = glm::normalize(offset);
    // Looking straight along `up` leaves the roll open; any axis across the view settles it.
    if (glm::length(glm::cross(up, dir)) < 1e-6f * glm::length(up))
        up = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // The left-handed form turns local +z, the axis forward() uses, onto `dir`.
    transform().SetRotation(glm::quatLookAtLH(dir, glm::normalize(up)));
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    // For a unit quaternion the conjugate is the inverse, so this undoes the camera's position and
    // then its rotation.
    const glm::vec3 local = glm::conjugate(rotation()) * (world - position());
    const float tanHalf = TanHalfFov();
    // Behind the camera the negative depth flips both coordinates, so check that z is positive
    // before using x and y.
    float ndcX = local.x / (local.z * tanHalf * aspect());
    float ndcY = local.y / (local.z * tanHalf);
    if (viewCentre != glm::vec2(0.5f)) {
        // The centre 0.5 means no shift; 0.75 adds 0.5 here, which moves the image right by a
        // quarter of the width.
        ndcX += viewCentre.x * 2.0f - 1.0f;
        ndcY += viewCentre.y * 2.0f - 1.0f;
    }
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(width_),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(height_), local.z};
}

// Runs WorldToScreenPoint backwards. The shift comes off before the depth is multiplied in,
// because it was added after the divide.
glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    float ndcX = screen.x / static_cast<float>(width_) * 2.0f - 1.0f;
    float ndcY = screen.y / static_cast<float>(height_) * 2.0f - 1.0f;
    if (viewCentre != glm::vec2(0.5f)) {
        ndcX -= viewCentre.x * 2.0f - 1.0f;
        ndcY -= viewCentre.y * 2.0f - 1.0f;
    }
    const float tanHalf = TanHalfFov();
    const glm::vec3 local(ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z,
                          screen.z);
    return position() + rotation() * local;
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
    // The near plane stands in for the given z. Its depth must not be 0, or the point would be the
    // camera's own position and the ray would have no direction.
    const glm::vec3 onNear = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    return Ray{onNear, glm::normalize(onNear - position())};
}

glm::mat4 Camera::ViewMatrix() const {
    return glm::mat4_cast(glm::conjugate(rotation())) *
           glm::translate(glm::mat4(1.0f), -position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    // glm's perspectiveLH_NO, written out so that it takes the same tangent as the rays.
    const float tanHalf = TanHalfFov();
    const float n = nearClipPlane;
    const float f = farClipPlane;
    // glm indexes the column first, so m[2] holds the factors of the view-space z.
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect() * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    // Clip w is the depth, so this adds the same shift to every point after the divide.
    m[2][0] = viewCentre.x * 2.0f - 1.0f;
    m[2][1] = viewCentre.y * 2.0f - 1.0f;
    // Together with m[3][2] this maps near to -1 and far to 1. With n = 1 and f = 3 the terms are
    // 2 and -3: depth 1 gives (2 - 3) / 1 = -1, depth 3 gives (6 - 3) / 3 = 1.
    m[2][2] = (f + n) / (f - n);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * f * n) / (f - n);
    return m;
}

}  // namespace tp
