/*
 * Turns a table of car styles into low-poly meshes and, on request, into scene templates. The
 * constructor builds two meshes per style, a body and its lights, and keeps them. makeTemplates()
 * hangs those same shared meshes on new objects, so it copies no geometry. The colours are stored
 * in the meshes, which lets the cars share one lit and one unlit material. Forward is +z, and the
 * tyres stand on y 0.
 */
#include "scenes/CarModels.h"

#include "content/MeshBuilder.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

// The proportions and colours of one car; the collider of the car object is 1.8 x 1.2 x
// 3.8 units, so every model stays within it.
struct Style {
    const char* name;
    glm::vec4 paint;
    glm::vec4 trim;
    glm::vec4 glow;
    // Height of the roof and how far the cabin reaches forward and back.
    float roof;
    // Both are z positions from the car's middle, so the back one is negative. The windscreen
    // slopes from cabinFront + 0.4 at its foot to cabinFront - 0.1 at the top: 1.1 to 0.6 for the
    // first car.
    float cabinFront;
    float cabinBack;
    // A spoiler over the tail.
    bool wing;
};

// Row i becomes models()[i] and the template at index i, so a row inserted in the middle shifts
// the index of those after it.
constexpr Style kStyles[] = {
    {"Default Car",
     {0.1f, 0.55f, 1.0f, 1},
     {0.05f, 0.05f, 0.1f, 1},
     {0.2f, 0.9f, 1.0f, 1},
     1.15f,
     0.7f,
     -1.1f,
     false},
    {"Nightrunner",
     {0.9f, 0.12f, 0.45f, 1},
     {0.08f, 0.03f, 0.08f, 1},
     {1.0f, 0.3f, 0.8f, 1},
     1.0f,
     0.5f,
     -1.2f,
     true},
    {"Sunchaser",
     {1.0f, 0.55f, 0.08f, 1},
     {0.1f, 0.05f, 0.02f, 1},
     {1.0f, 0.8f, 0.2f, 1},
     1.05f,
     0.9f,
     -0.9f,
     false},
    {"Viper",
     {0.15f, 0.85f, 0.35f, 1},
     {0.03f, 0.08f, 0.04f, 1},
     {0.4f, 1.0f, 0.5f, 1},
     0.95f,
     0.4f,
     -1.3f,
     true},
    {"Phantom",
     {0.55f, 0.2f, 1.0f, 1},
     {0.05f, 0.02f, 0.1f, 1},
     {0.7f, 0.4f, 1.0f, 1},
     1.1f,
     0.6f,
     -1.4f,
     true},
    {"Glacier",
     {0.85f, 0.9f, 1.0f, 1},
     {0.1f, 0.12f, 0.18f, 1},
     {0.5f, 0.8f, 1.0f, 1},
     1.2f,
     1.0f,
     -1.2f,
     false},
};

CarModels::Model build(const Style& s) {
    const glm::vec4 tyre(0.04f, 0.04f, 0.05f, 1.0f);
    const glm::vec4 glass(0.05f, 0.08f, 0.16f, 1.0f);
    MeshBuilder body;
    // Chassis with a sloped nose.
    body.extrudeX({{0.2f, -1.9f}, {0.75f, -1.9f}, {0.8f, 1.2f}, {0.55f, 1.9f}, {0.2f, 1.9f}},
                  -0.88f, 0.88f, s.paint);
    // Glass cabin, then a painted roof on it.
    body.extrudeX({{0.75f, s.cabinBack},
                   {0.78f, s.cabinFront + 0.4f},
                   {s.roof - 0.05f, s.cabinFront - 0.1f},
                   {s.roof - 0.05f, s.cabinBack + 0.35f}},
                  -0.72f, 0.72f, glass);
    // The plate's top is exactly at s.roof and its underside 0.01 below the top of the glass, so
    // no gap shows. For the first car it is 0.99 long around z -0.1, shorter than the glass top it
    // lies on.
    body.box({0.0f, s.roof - 0.03f, (s.cabinFront + s.cabinBack) * 0.5f + 0.1f},
             {1.3f, 0.06f, (s.cabinFront - s.cabinBack) * 0.55f}, s.paint);
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.2f, 1.25f}) body.box({x, 0.3f, z}, {0.26f, 0.6f, 0.62f}, tyre);
    body.box({0.0f, 0.16f, 0.0f}, {1.6f, 0.1f, 3.6f}, s.trim);
    if (s.wing) {
        body.box({0.0f, 1.02f, -1.75f}, {1.7f, 0.06f, 0.35f}, s.trim);
        for (float x : {-0.6f, 0.6f}) body.box({x, 0.9f, -1.75f}, {0.08f, 0.2f, 0.1f}, s.trim);
    }
    MeshBuilder lights;
    const glm::vec4 head(1.0f, 0.95f, 0.85f, 1.0f);
    const glm::vec4 tail(1.0f, 0.1f, 0.2f, 1.0f);
    for (float x : {-0.55f, 0.55f}) lights.box({x, 0.62f, 1.9f}, {0.45f, 0.1f, 0.04f}, head);
    lights.box({0.0f, 0.7f, -1.92f}, {1.5f, 0.1f, 0.04f}, tail);
    for (float x : {-0.9f, 0.9f}) lights.box({x, 0.22f, 0.0f}, {0.03f, 0.06f, 2.8f}, s.glow);
    // The floor strip takes 60% of the glow colour, so it is dimmer than the side strips; alpha
    // stays 1.
    lights.box({0.0f, 0.06f, 0.0f}, {1.4f, 0.02f, 3.2f}, s.glow * glm::vec4(0.6f, 0.6f, 0.6f, 1));
    return {s.name, body.build(), lights.build()};
}

}  // namespace

CarModels::CarModels() {
    for (const Style& s : kStyles) models_.push_back(build(s));
}

std::vector<engine::Object*> CarModels::makeTemplates(engine::Scene& scene) const {
    auto paint = engine::Material::make(engine::Material::Shading::Lit, glm::vec4(1.0f));
    // Emission above 1 feeds the bloom.
    auto glow = std::make_shared<engine::Material>(engine::Material::Shading::Unlit);
    // With a black base the emission alone lights the strips. It is neutral, so each car's hue
    // comes from its lights mesh.
    glow->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    glow->setColor("_EmissionColor", glm::vec4(2.6f, 2.6f, 2.6f, 1.0f));
    std::vector<engine::Object*> templates;
    for (const Model& m : models_) {
        engine::Object& car = scene.createTemplate(m.name);
        car.add<engine::MeshRenderer>(m.body, paint);
        engine::Object& strips = car.createChild("Lights");
        strips.add<engine::MeshRenderer>(m.lights, glow);
        templates.push_back(&car);
    }
    return templates;
}

}  // namespace game
