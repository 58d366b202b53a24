// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ViewWatch.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "run/Game.h"
#include "run/Player.h"

namespace game {

namespace {

// How far below the car the road is looked for, world units: more than any jump or boost
// lifts it.
constexpr float kRoadBelow = 100.0f;
// The stretch of road the car drives onto, ahead of the point under it (world units): in
// the air the point under the car leaves the bottom of the frame while this stays in it.
constexpr std::array<float, 3> kRoadAhead{0.0f, 10.0f, 20.0f};

// The corners of the car's solid box in the world, or its origin when it has none.
std::array<glm::vec3, 8> carCorners(const engine::Object& car) {
    std::array<glm::vec3, 8> corners;
    corners.fill(car.position());
    for (const engine::BoxCollider* box : car.getAll<engine::BoxCollider>()) {
        if (box->isTrigger()) continue;
        const glm::vec3 half = box->size() * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 sign{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
            corners[static_cast<std::size_t>(i)] = car.transformPoint(box->center() + sign * half);
        }
        break;
    }
    return corners;
}

}  // namespace

bool ViewWatch::inView(const engine::Camera& camera, glm::vec3 world, glm::vec2 screen) {
    const glm::vec2 size = glm::max(screen, glm::vec2(1.0f));
    const glm::vec4 view = camera.viewMatrix() * glm::vec4(world, 1.0f);
    if (camera.fogEnd > 0.0f && glm::length(glm::vec3(view)) >= camera.fogEnd) return false;
    const glm::vec4 clip = camera.projectionMatrix(size.x / size.y) * view;
    if (!(clip.w > 0.0f)) return false;
    return glm::abs(clip.x) <= clip.w && glm::abs(clip.y) <= clip.w && glm::abs(clip.z) <= clip.w;
}

void ViewWatch::look(engine::Engine& engine) {
    const Game* game = Game::instance.get();
    const Player* player = Player::instance.get();
    if (!game || !player || game->ended) return;
    ++watched_;
    const engine::Camera* camera = engine::Camera::main(engine);
    const glm::vec2 screen = engine.input().screenSize();
    auto seen = [&](glm::vec3 p) { return camera && inView(*camera, p, screen); };

    bool carSeen = false;
    for (const glm::vec3& corner : carCorners(player->object())) carSeen = carSeen || seen(corner);
    // The road is what the car stands on: the ground's layer straight below it.
    const engine::Object* ground = engine.findWithTag("Ground");
    const glm::vec3 above = player->object().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    const auto hit =
        ground ? engine.service<engine::PhysicsWorld>().raycast(
                     {above, glm::vec3(0.0f, -1.0f, 0.0f)}, kRoadBelow, 1u << ground->layer())
               : std::nullopt;
    bool roadSeen = false;
    if (hit)
        for (float ahead : kRoadAhead)
            roadSeen = roadSeen || seen(hit->point + glm::vec3(0, 0, ahead));
    if (!carSeen || !roadSeen) ++lost_;
}

}  // namespace game
