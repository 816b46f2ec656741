/*
 * Finds the sibling MeshFilter afresh on each call, so a filter added, removed or given another
 * mesh counts at once.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"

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
