#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/spline/MeshGenerator.h"
#include "engine/spline/MeshOutput.h"
#include "engine/spline/PathInput.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/ShapeInput.h"
#include "engine/spline/Spline.h"
#include "engine/spline/VolumeMesh.h"

namespace tp::test {

// A straight open track along +x: distance d is at (d, 0, 0).
inline std::vector<glm::vec3> StraightTrack(float length = 10.0f) {
    return {{0, 0, 0}, {length, 0, 0}};
}
// An open track that bends both ways.
inline std::vector<glm::vec3> WavyTrack() {
    return {{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {9, 1, 0}};
}
// A closed loop through the corners of a square of side 4.
inline std::vector<glm::vec3> SquareLoop() {
    return {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
}

// A flat three-point section whose middle point sits on the track: a ring's middle vertex is the
// curve point itself, moved ShapeExtrusion::kSurfaceOffset toward the camera.
inline std::vector<glm::vec2> FlatSection() {
    return {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}};
}

// The three modules of one trail, each on its own object, as a pool holds them.
struct Trail {
    ShapeExtrusion* extrusion;
    VolumeMesh* volume;
    MeshOutput* output;
};

// One track as a level holds it: a level object, the generator below it, and below the
// generator the path input (with the spline on its object) and the shape input.
struct GeneratorRig {
    Engine engine;
    GameObject& level = engine.CreateGameObject("level");
    GameObject& generatorObject = engine.CreateGameObject("generator", &level.transform());
    MeshGenerator& generator = generatorObject.AddComponent<MeshGenerator>();
    GameObject& pathObject = engine.CreateGameObject("path", &generatorObject.transform());
    PathInput& path = pathObject.AddComponent<PathInput>();
    Spline& spline = pathObject.AddComponent<Spline>();
    ShapeInput& shape =
        engine.CreateGameObject("shape", &generatorObject.transform()).AddComponent<ShapeInput>();

    GeneratorRig(std::vector<glm::vec3> points, bool closed) {
        spline.SetPoints(std::move(points), closed);
        path.spline = &spline;
        generator.Attach(path);
        generator.Attach(shape);
    }

    // Three fresh modules at the scene root, not yet attached.
    Trail NewModules() {
        return {&engine.CreateGameObject("extrusion").AddComponent<ShapeExtrusion>(),
                &engine.CreateGameObject("volume").AddComponent<VolumeMesh>(),
                &engine.CreateGameObject("output").AddComponent<MeshOutput>()};
    }

    // Attaches and links a trail behind this rig's path and shape, the way a track piece does.
    Trail Wire(Trail t, int resolution = 10) {
        generator.Attach(*t.extrusion);
        generator.Attach(*t.volume);
        t.output->transform().localPosition = glm::vec3(0.0f);
        generator.Attach(*t.output);
        Link(*path.GetOutput("Path"), *t.extrusion->GetInput("Path"));
        Link(*shape.GetOutput("Shape"), *t.extrusion->GetInput("Cross"));
        Link(*t.extrusion->GetOutput("Volume"), *t.volume->GetInput("Volume"));
        Link(*t.volume->GetOutput("VMesh"), *t.output->GetInput("VMesh"));
        t.extrusion->SetFromWrapped(0.0f);
        t.extrusion->SetTo(0.0f);
        t.extrusion->SetLength(0.0f);
        t.extrusion->SetResolution(resolution);
        return t;
    }
    Trail NewTrail(int resolution = 10) { return Wire(NewModules(), resolution); }
};

}  // namespace tp::test
