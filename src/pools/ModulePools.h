#pragma once

#include "platform/spline/MeshOutput.h"
#include "platform/spline/ShapeExtrusion.h"
#include "platform/spline/VolumeMesh.h"
#include "pools/ObjectPool.h"

namespace tp {

// Shape-extrusion modules of trail extrusions.
class BuildExtrusionPool : public ObjectPool<ShapeExtrusion> {
public:
    void Init() { InitMap(); }
};

// Volume-mesh modules of trail extrusions.
class BuildMeshPool : public ObjectPool<VolumeMesh> {
public:
    void Init() { InitMap(); }
};

// Mesh-output modules of trail extrusions; made without shadows.
class CreateMeshPool : public ObjectPool<MeshOutput> {
public:
    void Init() { InitMap(); }

protected:
    void PrepareCopy(MeshOutput& output) override {
        output.castShadows = false;
        output.receiveShadows = false;
    }
};

}  // namespace tp
