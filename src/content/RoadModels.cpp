#include "content/RoadModels.h"

#include "content/MeshBuilder.h"

namespace game {

RoadModels::Road RoadModels::build(float halfWidth, int lanes, float start, float end) {
    Road road;
    float length = end - start;
    float mid = (start + end) * 0.5f;
    const glm::vec4 asphalt(0.11f, 0.1f, 0.16f, 1.0f);
    const glm::vec4 kerb(0.3f, 0.28f, 0.36f, 1.0f);

    MeshBuilder surface;
    // Top at y = 0, where the cars stand.
    surface.box({0, -0.25f, mid}, {2.0f * halfWidth + 1.0f, 0.5f, length}, asphalt);
    for (float side : {-1.0f, 1.0f})
        surface.box({side * (halfWidth + 0.75f), -0.1f, mid}, {0.5f, 0.4f, length}, kerb);
    road.surface = surface.build();

    MeshBuilder lines;
    const glm::vec4 edge(1.0f, 0.25f, 0.85f, 1.0f);
    const glm::vec4 dash(0.35f, 0.9f, 1.0f, 1.0f);
    for (float side : {-1.0f, 1.0f})
        lines.box({side * (halfWidth - 0.1f), 0.005f, mid}, {0.16f, 0.02f, length}, edge);
    float laneWidth = 2.0f * halfWidth / static_cast<float>(lanes);
    for (int i = 1; i < lanes; ++i) {
        float x = -halfWidth + laneWidth * static_cast<float>(i);
        for (float z = start; z + 3.0f < end; z += 9.0f)
            lines.box({x, 0.005f, z + 1.5f}, {0.12f, 0.02f, 3.0f}, dash);
    }
    road.laneLines = lines.build();

    MeshBuilder ground;
    float outer = 120.0f;
    for (float side : {-1.0f, 1.0f}) {
        float inner = halfWidth + 1.0f;
        ground.box({side * (inner + outer) * 0.5f, -0.45f, mid}, {outer - inner, 0.2f, length},
                   glm::vec4(0.045f, 0.02f, 0.08f, 1.0f));
    }
    road.ground = ground.build();

    MeshBuilder grid;
    const glm::vec4 gridColor(0.55f, 0.15f, 1.0f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        for (float x = halfWidth + 4.0f; x < outer; x += 6.0f)
            grid.box({side * x, -0.33f, mid}, {0.08f, 0.04f, length}, gridColor);
        float inner = halfWidth + 1.5f;
        for (float z = start; z < end; z += 6.0f)
            grid.box({side * (inner + outer) * 0.5f, -0.33f, z}, {outer - inner, 0.04f, 0.08f},
                     gridColor);
    }
    road.groundGrid = grid.build();
    return road;
}

}  // namespace game
