/*
 * Runs the stored builder inside a load scope that ends after it returns.
 */
#include "engine/scene/Template.h"

#include "engine/scene/Engine.h"

namespace tp {

GameObject& Template::Instantiate(Engine& engine, Transform* parent) const {
    Engine::LoadScope scope(engine);
    return builder_(engine, parent);
}

}  // namespace tp
