/*
 * Runs a table of cases, each building one object with a part missing or switched off, apart from
 * the complete one, and checks that the renderer is visible only when nothing is lacking.
 */
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/scene/Engine.h"
#include "support/TestMeshes.h"

namespace tp {
namespace {

// The flags up to active say how to build the object, and visible is the expected answer. The
// triangles flag has no effect without a filter.
struct VisibleCase {
    const char* what;
    bool material;
    bool filter;
    bool triangles;
    bool enabled;
    bool active;
    bool visible;
};

class MeshRendererVisible : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(MeshRendererVisible, DrawnOnlyWithEverythingInPlace) {
    const VisibleCase& c = GetParam();
    Engine engine;
    GameObject& object = engine.CreateGameObject(c.what);
    if (c.filter) {
        auto& filter = object.AddComponent<MeshFilter>();
        if (c.triangles)
            filter.mesh = test::Quad(1.0f);
        else
            filter.EnsureMesh();
    }
    auto& renderer = object.AddComponent<MeshRenderer>(
        c.material ? std::make_shared<const Material>(Material{"paint"}) : nullptr);
    renderer.SetEnabled(c.enabled);
    object.SetActive(c.active);
    EXPECT_EQ(renderer.visible(), c.visible) << c.what;
    // Finding the filter does not depend on being visible: a disabled renderer or an inactive
    // object still reports it.
    EXPECT_EQ(renderer.filter() != nullptr, c.filter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshRendererVisible,
    ::testing::Values(VisibleCase{"complete", true, true, true, true, true, true},
                      VisibleCase{"no material", false, true, true, true, true, false},
                      VisibleCase{"no filter", true, false, false, true, true, false},
                      VisibleCase{"empty mesh", true, true, false, true, true, false},
                      VisibleCase{"disabled", true, true, true, false, true, false},
                      VisibleCase{"inactive", true, true, true, true, false, false}));

}  // namespace
}  // namespace tp
