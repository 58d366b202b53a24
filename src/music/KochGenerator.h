// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// Builds, once at creation, a closed fractal outline in the object's local space: a
// regular polygon whose edges are bent again and again by the generator curve. It keeps
// the flat outline (the previous step, only subdivided) and the bent one, so that the
// visualisers can blend between them with the music, and a smoothed copy of the bent one.
// No outline ever holds more than `kPointBudget` points; steps past it are skipped.
class KochGenerator : public engine::Behaviour {
    ENGINE_COMPONENT(KochGenerator)
public:
    // The value is the number of vertices.
    enum class Initiator {
        Triangle = 3,
        Square = 4,
        Pentagon = 5,
        Hexagon = 6,
        Heptagon = 7,
        Octagon = 8
    };
    // The plane of the outline is the one at right angles to the rotation axis.
    enum class Axis { XAxis = 0, YAxis = 1, ZAxis = 2 };

    // One generation step.
    struct StartGen {
        bool outwards = true;
        // Multiplier of the bend heights of this step.
        float scale = 1.0f;
    };
    // One edge of the outline being bent.
    struct LineSegment {
        glm::vec3 StartPosition{0.0f};
        glm::vec3 EndPosition{0.0f};
        glm::vec3 Direction{0.0f};
        float Length = 0.0f;
    };
    // One key of the bend profile: the fraction along the edge and the sideways offset as
    // a fraction of the edge's length.
    struct Keyframe {
        float time = 0.0f;
        float value = 0.0f;
    };

    // Points any outline may hold, flat, bent or smoothed: a ribbon of two vertices a point
    // that a phone rebuilds every frame at ease. Smoothing multiplies the points by half
    // the arc's steps plus one, so a smoothed outline caps its flat one lower.
    static constexpr int kPointBudget = 4096;

    // The bend profile, keys in time order; every key but the first and the last becomes
    // one bend point per edge.
    std::vector<Keyframe> generator;
    std::vector<Keyframe> keys;
    bool useBezierCurves = false;
    // Steps per smoothed arc, 8 to 24.
    int bezierVertexCount = 8;
    int generationCount = 0;
    std::vector<StartGen> startGen;
    Initiator initiator = Initiator::Triangle;
    Axis axis = Axis::ZAxis;
    // Distance of the polygon's vertices from the local origin.
    float initiatorSize = 1.0f;
    glm::vec3 rotateVector{0.0f, 0.0f, 1.0f};
    glm::vec3 rotateAxis{0.0f, 1.0f, 0.0f};
    // Degrees.
    float initialRotation = 0.0f;
    std::vector<glm::vec3> position;
    std::vector<glm::vec3> targetPosition;
    std::vector<glm::vec3> bezierPosition;
    std::vector<LineSegment> lineSegement;

    // Builds the polygon and runs every step of `startGen`.
    void awake() override;
    void LoadSettings();
    // One generation step of `positions`, bending outwards or inwards by the generator's
    // heights times `generatorMultiplier`.
    void KochGenerate(const std::vector<glm::vec3>& positions, bool outwards,
                      float generatorMultiplier);
    // Quadratic Bézier arcs through each run of three points, `vertexCount` steps an arc,
    // into `curve` (which keeps its storage: lines are smoothed again every frame).
    static void BezierCurve(const std::vector<glm::vec3>& points, int vertexCount,
                            std::vector<glm::vec3>& curve);

    // Vertices of the polygon.
    int vertexCount() const { return static_cast<int>(initiator); }

protected:
    // The last buffered band of the audio service, 0 without one.
    static float beatBand();

private:
    // Puts settings a template may carry out of range back in it, one line each.
    void checkSettings();
    // How many steps of `startGen` fit the point budget.
    std::size_t stepsWithinBudget() const;
};

}  // namespace game
