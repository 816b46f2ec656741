#pragma once

#include <cstddef>

#include "engine/spline/MeshOutput.h"
#include "engine/spline/ShapeExtrusion.h"
#include "engine/spline/VolumeMesh.h"
#include "pools/ObjectPool.h"

namespace tp {

// Gives every copy of a trail-module pool, now and grown later, room for the longest trail any
// level draws (see ShapeExtrusion::Preallocate).
template <class Module>
class TrailModulePool : public ObjectPool<Module> {
public:
    void Init() { this->InitMap(); }
    void PreallocateEach(std::size_t rings, std::size_t profilePoints) {
        rings_ = rings;
        profilePoints_ = profilePoints;
        for (Module* m : this->pool) m->Preallocate(rings_, profilePoints_);
    }

protected:
    void PrepareGrown(Module& m) override {
        if (rings_ > 0) m.Preallocate(rings_, profilePoints_);
    }

private:
    std::size_t rings_ = 0;
    std::size_t profilePoints_ = 0;
};

// Shape-extrusion modules of trail extrusions.
class BuildExtrusionPool : public TrailModulePool<ShapeExtrusion> {};

// Volume-mesh modules of trail extrusions.
class BuildMeshPool : public TrailModulePool<VolumeMesh> {};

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
