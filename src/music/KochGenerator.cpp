// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/KochGenerator.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "music/AudioManager.h"

namespace game {

namespace {

// Turns a regular polygon into a closed fractal outline by replacing its edges, step after step,
// with a bend profile. awake() is the driver: it repairs the settings, derives the plane and start
// angle, lays out the polygon, then feeds targetPosition back into KochGenerate() for as many
// steps as the point budget allows. Each step leaves the flat and bent outlines with equal lengths
// and matching indices, which blending between them relies on. BezierCurve() holds no state, so
// subclasses can smooth outlines of their own with it.
constexpr int kMinVertices = 3;
constexpr int kMaxVertices = 8;
constexpr int kMinBezierSteps = 8;
constexpr int kMaxBezierSteps = 24;

// A positive angle turns +z towards +x about y, +y towards +z about x, +x towards +y about z.
glm::vec3 rotated(const glm::vec3& v, float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis) * v;
}

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void KochGenerator::awake() {
    // Has to come first: it brings the vertex count into 3 to 8, and that count is a divisor and
    // an array size further down.
    checkSettings();
    LoadSettings();
    keys = generator;
    lineSegement.clear();
    // A copy of a live visualiser brings its count along; its outline is built anew.
    generationCount = 0;

    const int n = vertexCount();
    position.assign(static_cast<std::size_t>(n) + 1, glm::vec3(0.0f));
    // LoadSettings() has just reset rotateVector, so the start angle does not pile up on the turns
    // left by an earlier run.
    rotateVector = rotated(rotateVector, initialRotation, rotateAxis);
    // Whole degrees: the heptagon steps by 51 and its closing edge spans 54.
    const auto step = static_cast<float>(360 / n);
    for (int i = 0; i < n; ++i) {
        position[static_cast<std::size_t>(i)] = rotateVector * initiatorSize;
        rotateVector = rotated(rotateVector, step, rotateAxis);
    }
    // Repeating the first vertex closes the outline, so n + 1 points describe n edges and no loop
    // needs a wrap-around case.
    position[static_cast<std::size_t>(n)] = position[0];
    // The first step reads its input from targetPosition. If no step runs, both outlines stay this
    // same polygon.
    targetPosition = position;

    const std::size_t steps = stepsWithinBudget();
    for (std::size_t i = 0; i < steps; ++i)
        KochGenerate(targetPosition, startGen[i].outwards, startGen[i].scale);
}

void KochGenerator::LoadSettings() {
    switch (axis) {
        case Axis::XAxis:
            rotateVector = {1.0f, 0.0f, 0.0f};
            rotateAxis = {0.0f, 0.0f, 1.0f};
            break;
        case Axis::YAxis:
            rotateVector = {0.0f, 1.0f, 0.0f};
            rotateAxis = {1.0f, 0.0f, 0.0f};
            break;
        case Axis::ZAxis:
            rotateVector = {0.0f, 0.0f, 1.0f};
            rotateAxis = {0.0f, 1.0f, 0.0f};
            break;
        default:
            engine::Log::warning("KochGenerator: \"", object().name(), "\" has no axis ",
                                 static_cast<int>(axis), "; it keeps the x-z plane");
    }
    // From the square on, this is half the angle between two vertices, for example 360 / 8 / 2 =
    // 22.5 for the octagon. The triangle starts with a vertex straight on rotateVector.
    switch (initiator) {
        case Initiator::Triangle:
            initialRotation = 0.0f;
            break;
        case Initiator::Square:
            initialRotation = 45.0f;
            break;
        case Initiator::Pentagon:
            initialRotation = 36.0f;
            break;
        case Initiator::Hexagon:
            initialRotation = 30.0f;
            break;
        case Initiator::Heptagon:
            initialRotation = 25.71428f;
            break;
        case Initiator::Octagon:
            initialRotation = 22.5f;
            break;
    }
}

void KochGenerator::KochGenerate(const std::vector<glm::vec3>& positions, bool outwards,
                                 float generatorMultiplier) {
    // `positions` may be targetPosition itself, as it is when awake() calls. The edges are
    // therefore copied out completely before either outline is replaced, and `positions` must not
    // be read after that.
    lineSegement.clear();
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        LineSegment edge;
        edge.StartPosition = positions[i];
        edge.EndPosition = positions[i + 1];
        edge.Length = glm::distance(edge.StartPosition, edge.EndPosition);
        // A zero-length edge (a polygon of size 0) has no direction rather than a NaN one.
        if (edge.Length > 0.0f)
            edge.Direction = (edge.EndPosition - edge.StartPosition) / edge.Length;
        lineSegement.push_back(edge);
    }

    std::vector<glm::vec3> flat;
    std::vector<glm::vec3> bent;
    // The first and last keys stand for the edge's ends, so five keys give three bend points. Each
    // edge then yields four points, and a triangle's 3 edges become 3 * 4 + 1 = 13 points.
    const std::size_t bendPoints = keys.size() > 2 ? keys.size() - 2 : 0;
    flat.reserve(lineSegement.size() * (bendPoints + 1) + 1);
    bent.reserve(flat.capacity());
    // The polygon is walked in the direction of positive rotation, so turning an edge's direction
    // back by 90 degrees points away from the centre.
    const float bend = outwards ? -90.0f : 90.0f;
    for (const LineSegment& edge : lineSegement) {
        flat.push_back(edge.StartPosition);
        bent.push_back(edge.StartPosition);
        const glm::vec3 side = rotated(edge.Direction, bend, rotateAxis);
        for (std::size_t k = 1; k + 1 < keys.size(); ++k) {
            // Both offsets scale with the edge: on an edge of length 3, a key with time 0.5 and
            // value 0.3 sits 1.5 along and, at multiplier 1, 0.9 to the side.
            const glm::vec3 p = edge.StartPosition + edge.Direction * (edge.Length * keys[k].time);
            flat.push_back(p);
            bent.push_back(p + side * (edge.Length * keys[k].value * generatorMultiplier));
        }
    }
    // Closes both outlines again, so the result can serve as input to the next step. Without edges
    // both end up empty.
    if (!lineSegement.empty()) {
        flat.push_back(lineSegement.front().StartPosition);
        bent.push_back(lineSegement.front().StartPosition);
    }

    position = std::move(flat);
    targetPosition = std::move(bent);
    BezierCurve(targetPosition, bezierVertexCount, bezierPosition);
    ++generationCount;
}

void KochGenerator::BezierCurve(const std::vector<glm::vec3>& points, int vertexCount,
                                std::vector<glm::vec3>& curve) {
    // A step of zero or less would never reach the end of an arc.
    const float step = 1.0f / static_cast<float>(std::max(vertexCount, 1));
    // `points` must not be the same vector as `curve`, because it is cleared before the points are
    // read.
    curve.clear();
    if (points.size() >= 3)
        curve.reserve((points.size() - 1) / 2 *
                      (static_cast<std::size_t>(std::max(vertexCount, 1)) + 1));
    // Neighbouring arcs share an end point, hence the stride of two: 13 points make 6 arcs. At 8
    // steps each arc emits 9 points, 54 in total, with the shared ends appearing twice.
    for (std::size_t i = 0; i + 2 < points.size(); i += 2) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[i + 1];
        const glm::vec3 ab = b - a;
        const glm::vec3 bc = points[i + 2] - b;
        for (float t = 0.0f; t <= 1.0f; t += step) {
            const glm::vec3 p = a + ab * t;
            // Blending the two moving points by t once more gives the quadratic curve. It touches
            // both end points but is only pulled towards b: at t = 0.5 the weights are 1/4, 1/2
            // and 1/4.
            curve.push_back(lerp(p, b + bc * t, t));
        }
    }
}

float KochGenerator::beatBand() {
    const AudioManager* audio = AudioManager::instance.get();
    if (!audio || audio->bandsBuffer.empty()) return 0.0f;
    return audio->bandsBuffer.back();
}

void KochGenerator::checkSettings() {
    const int n = static_cast<int>(initiator);
    if (n < kMinVertices || n > kMaxVertices) {
        initiator = static_cast<Initiator>(std::clamp(n, kMinVertices, kMaxVertices));
        engine::Log::warning("KochGenerator: \"", object().name(), "\" asks for a polygon of ", n,
                             " vertices; it gets ", vertexCount());
    }
    if (bezierVertexCount < kMinBezierSteps || bezierVertexCount > kMaxBezierSteps) {
        // Kept for the warning, since the clamp overwrites the field.
        const int asked = bezierVertexCount;
        bezierVertexCount = std::clamp(bezierVertexCount, kMinBezierSteps, kMaxBezierSteps);
        engine::Log::warning("KochGenerator: \"", object().name(), "\" asks for ", asked,
                             " steps a smoothed arc; it gets ", bezierVertexCount);
    }
}

std::size_t KochGenerator::stepsWithinBudget() const {
    if (startGen.empty()) {
        engine::Log::warning("KochGenerator: \"", object().name(),
                             "\" has no generation steps; it shows a still polygon");
        return 0;
    }
    // With fewer than two keys the factor below would be zero or negative.
    if (generator.size() < 2) {
        engine::Log::warning("KochGenerator: the generator curve of \"", object().name(),
                             "\" has fewer than two keys; it shows a still polygon");
        return 0;
    }
    const auto edgesPerEdge = static_cast<std::int64_t>(generator.size()) - 1;
    const auto arcPoints = static_cast<std::int64_t>(bezierVertexCount) + 1;
    // Follows the point counts without building anything. A triangle with five keys goes 4, 13,
    // 49, 193, 769, 3073; at 8 steps an arc the smoothed counts are 54, 216, 864, 3456, 13824, so
    // the fifth step is refused and 4 is returned.
    std::int64_t points = vertexCount() + 1;
    for (std::size_t i = 0; i < startGen.size(); ++i) {
        // Each count is checked before the next multiplication, so the product starts from at most
        // kPointBudget points and stays far inside 64 bits.
        points = (points - 1) * edgesPerEdge + 1;
        // Every step smooths its outline too, shown or not.
        const std::int64_t smoothed = (points - 1) / 2 * arcPoints;
        if (points > kPointBudget || smoothed > kPointBudget) {
            engine::Log::warning("KochGenerator: \"", object().name(), "\" runs ", i, " of its ",
                                 startGen.size(), " generation steps; more would pass the ",
                                 kPointBudget, " points an outline may have");
            // Step i is the first that does not fit, so exactly the i steps before it may run.
            return i;
        }
    }
    return startGen.size();
}

}  // namespace game
