#pragma once

namespace tp {

class ColorBall;
class SplineContainer;
struct GeneratorMeshData;

// Grows one trail on one track: the stretch between the two balls of a launch or a branch.
class MovingPair {
public:
    // At least one ball is given; tr1 runs forward, tr2 backward.
    MovingPair(SplineContainer* container, ColorBall* first, ColorBall* second);
    // A record kept for a later pair, which is assigned over it.
    MovingPair() = default;

    // Every fixed step: brings the trail up to date with where the balls are.
    void UpdateMesh();

    SplineContainer* splineContainer = nullptr;
    ColorBall* tr1 = nullptr;
    ColorBall* tr2 = nullptr;
    GeneratorMeshData* extruction = nullptr;
    float startPose = 0.0f;         // relative position of the first ball at creation
    float range = 0.0f;             // last computed From of a loop trail, fraction of the loop
    float lenght = 0.0f;            // last computed Length of a loop trail, fraction of the loop
    float lastAbsolute1 = 1000.0f;  // tr1's distance when the loop trail was last computed
    float lastAbsolute2 = 1000.0f;

private:
    void MoveCircles();
};

}  // namespace tp
