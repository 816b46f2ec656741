/*
 * Turns the viewport fractions into pixels of the main camera and moves the object to the world
 * point there; without a main camera the object stays where it is.
 */
#include "engine/camera/ViewportAnchor.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"

namespace tp {

void ViewportAnchor::Place() {
    const Camera* cam = engine().mainCamera();
    if (!cam) return;
    const glm::vec3 screen(viewport.x * static_cast<float>(cam->pixelWidth()),
                           viewport.y * static_cast<float>(cam->pixelHeight()), depth);
    transform().SetPosition(cam->ScreenToWorldPoint(screen));
}

}  // namespace tp
