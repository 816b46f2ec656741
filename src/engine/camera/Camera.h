#pragma once

#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"

namespace tp {

// A perspective camera placed by its object's position and rotation (scale is ignored). It
// looks along its local +z, with +x to the right and +y up on the screen.
//
// Screen points are in pixels of the screen it renders to, origin at the bottom-left corner,
// y up; the z of a screen point is the depth in front of the camera, in world units along its
// forward axis.
class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    // Vertical, degrees, 0..180 exclusive: the view on a screen of `referenceAspect` or wider.
    float fieldOfView = 60.0f;
    // Width / height of the screen the view is framed for; 0 for none. On a narrower screen the
    // vertical field widens so that the view keeps the reference's horizontal extent; on a wider
    // one the vertical field holds and the sides show more.
    float referenceAspect = 0.0f;
    // Where on the screen the view's axis lands, fractions of its size from the bottom-left
    // corner: the view shifts across the screen without turning (an off-centre lens).
    glm::vec2 viewCentre{0.5f};
    float nearClipPlane = 0.3f;    // world units in front of the camera, > 0
    float farClipPlane = 1000.0f;  // world units in front of the camera, > nearClipPlane
    // Read when it is enabled: it then becomes its engine's main camera until disabled (the
    // last one enabled wins).
    bool isMain = false;

    // Pixel size of the screen it renders to; a portrait phone screen until told otherwise.
    void SetScreenSize(int width, int height);
    [[nodiscard]] int pixelWidth() const { return width_; }
    [[nodiscard]] int pixelHeight() const { return height_; }
    [[nodiscard]] float aspect() const;  // width / height
    // The vertical field of view this screen gets, degrees (see referenceAspect).
    [[nodiscard]] float EffectiveFieldOfView() const;
    // tan of half of it: every projection and ray uses it. Screen pixels per world unit at
    // depth z are pixelHeight() / (2 z TanHalfFov()).
    [[nodiscard]] float TanHalfFov() const;

    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::vec3 forward() const;  // world, unit length
    // Turns the object so that forward points at `target` and screen-up leans towards `up`.
    // Does nothing when the target is the camera's own position.
    void LookAt(glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f});

    // The ray from the near plane through a screen point (z ignored), with unit direction.
    [[nodiscard]] Ray ScreenPointToRay(glm::vec3 screen) const;
    // Pixels and depth of a world point; points behind the camera get a negative depth.
    [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The world point at the given pixels and depth.
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    // World to view space (left-handed: the camera looks along +z of view space).
    [[nodiscard]] glm::mat4 ViewMatrix() const;
    // View to clip space, depth -1 at the near plane and 1 at the far plane; the same view as
    // the projection and rays above.
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] glm::quat rotation() const;

    int width_ = 1080;
    int height_ = 1920;
    // tan of half the authored field of view, kept for the value it was taken of: every anchor
    // and ray asks for it each frame.
    mutable float tanOfFov_ = std::numeric_limits<float>::quiet_NaN();
    mutable float tanHalfAuthored_ = 0.0f;
    Engine* mainOf_ = nullptr;  // engine whose main camera this made itself
};

}  // namespace tp
