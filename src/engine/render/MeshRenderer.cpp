/*
 * Tells whether an object has something to draw, looking up its MeshFilter on each call so that
 * one added or removed later is noticed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace tp {

MeshFilter* MeshRenderer::filter() const {
    return gameObject().GetComponent<MeshFilter>();
}

bool MeshRenderer::visible() const {
    if (!material || !isActiveAndEnabled()) return false;
    const MeshFilter* f = filter();
    return f && f->mesh && f->mesh->triangleCount() > 0;
}

}  // namespace tp
