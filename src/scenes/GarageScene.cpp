// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/GarageScene.h"

#include <cmath>
#include <memory>

#include "content/MeshBuilder.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "music/CameraBeat.h"
#include "scenes/Managers.h"
#include "scenes/PlayerCars.h"
#include "scenes/UiKit.h"
#include "shop/CarSelector.h"
#include "shop/PriceTag.h"

namespace game {

namespace {

using engine::AnimationClip;
using engine::Ease;
using engine::Material;
using engine::Object;
using Align = engine::TextLabel::Align;

// Builds the garage in one pass and leaves the running of it to a CarSelector on the turntable.
// The entry point at the bottom creates the managers, the camera, the stage and the turntable in
// turn, then hands the selector its cars and the camera's CameraBeat. The canvas comes last
// because its buttons are bound to that selector and its labels and panels are stored in the
// selector's fields. The helpers share no mutable state: they work on the scene passed in and on
// the constants below, which keep camera, stage and ground in agreement.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};

// A three-quarter view of the car's nose from above the stage's rim; the car sits in the
// band of the screen between the name and the buttons.
constexpr glm::vec3 kCameraPosition{6.4f, 4.6f, 11.2f};
constexpr glm::vec3 kLookAt{0.0f, 0.5f, 0.0f};
constexpr float kFieldOfView = 44.0f;
// Serves as both the camera's background colour and its fog colour, so distant ground fades into
// the same tone.
constexpr glm::vec4 kNight{0.1f, 0.025f, 0.15f, 1.0f};
constexpr glm::vec3 kAmbient{0.22f, 0.17f, 0.34f};
constexpr float kStageRadius = 3.6f;
// The disc and the ground are both lowered by this height, which puts the stage's top at y = 0,
// where the turntable stands.
constexpr float kStageHeight = 0.25f;
constexpr int kStageSides = 40;
// The sky picture with the magenta sun.
constexpr std::size_t kSky = 0;

// The base colour is black and the shading unlit, so what shows is the emission alone, whatever
// the lights do. Each call makes a fresh material, so changing one glowing part leaves the others
// as they are.
std::shared_ptr<Material> glow(glm::vec3 emission) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(emission, 1.0f));
    return m;
}

// Sets a rotation but no position: the lights here are told apart by direction, colour and
// strength.
void addLight(engine::Scene& scene, const char* name, glm::vec3 euler, glm::vec3 color,
              float intensity) {
    Object& o = scene.create(name);
    o.setEulerAngles(euler);
    auto& light = o.add<engine::Light>();
    light.color = color;
    light.intensity = intensity;
}

// Returns the CameraBeat so that the caller can pass it to the selector; the post-processing
// volume sits on an object of its own.
CameraBeat& addCamera(engine::Scene& scene, const ContentLibrary& library) {
    Object& o = scene.create("Main Camera");
    o.setTag("MainCamera");
    o.setPosition(kCameraPosition);
    const glm::vec3 d = kLookAt - kCameraPosition;
    // Turns the view direction into angles, with yaw 0 looking along +z and a positive pitch
    // looking down. Here d is (-6.4, -4.1, -11.2), which gives a yaw of about -150.3 and a pitch
    // of about 17.6 degrees. Because they are derived, moving the camera or the target keeps the
    // car in view.
    const float yaw = std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
    const float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * 180.0f / 3.14159265f;
    o.setEulerAngles({pitch, yaw, 0.0f});
    auto& camera = o.add<engine::Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.nearClip = 0.3f;
    camera.farClip = 300.0f;
    camera.backgroundColor = kNight;
    camera.backgroundImage = library.sky(kSky);
    // Uses the sky painter's own horizon fraction, so the anchor follows if the pictures' horizon
    // is moved.
    camera.backgroundAnchor = {0.5f, ContentLibrary::kSkyHorizon};
    camera.fogColor = kNight;
    // The stage is about 13.5 units from the camera and so stays clear of the fog. The fog is
    // complete at 160, well before the far clip at 300, so the ground's cut-off does not show.
    camera.fogStart = 30.0f;
    camera.fogEnd = 160.0f;
    camera.ambientColor = kAmbient;

    Object& volumeObject = scene.create("Post Processing");
    auto& volume = volumeObject.add<engine::PostProcessVolume>();
    volume.colorAdjustments.colorFilter = glm::vec4(1.0f);
    volume.vignette.active = true;
    volume.vignette.intensity = 0.35f;
    volume.bloom.active = true;
    volume.bloom.tint = {1.0f, 0.3f, 0.9f, 1.0f};
    volume.bloom.intensity = 1.0f;
    // The stage rim's green and blue, 1.1 and 1.4, lie above this threshold, while the spot's
    // strongest channel, 0.5, lies below it. Changing it shifts which glowing parts bloom.
    volume.bloom.threshold = 0.85f;
    return o.add<CameraBeat>();
}

// The stage: a dark disc with a neon rim, on the ground grid that runs to the hills.
void addStage(engine::Scene& scene, const ContentLibrary& library) {
    MeshBuilder disc;
    disc.frustum({0.0f, -kStageHeight, 0.0f}, kStageRadius, kStageRadius - 0.1f, kStageHeight,
                 kStageSides, glm::vec4(1.0f));
    scene.create("Stage").add<engine::MeshRenderer>(
        disc.build(), Material::make(Material::Shading::Lit, {0.16f, 0.12f, 0.26f, 1.0f}));
    MeshBuilder rim;
    // Wider than the disc but lower: it starts at -0.27 and is 0.21 high, so it ends at -0.06,
    // just under the stage's top, and shows as a ring around it.
    rim.frustum({0.0f, -kStageHeight - 0.02f, 0.0f}, kStageRadius + 0.14f, kStageRadius + 0.1f,
                kStageHeight - 0.04f, kStageSides, glm::vec4(1.0f));
    scene.create("Stage Rim").add<engine::MeshRenderer>(rim.build(), glow({0.25f, 1.1f, 1.4f}));
    MeshBuilder spot;
    // A disc 0.01 thick laid on the stage's top; with no thickness its surface would coincide with
    // the stage's and flicker.
    spot.frustum({0.0f, 0.0f, 0.0f}, 2.6f, 2.5f, 0.01f, kStageSides, glm::vec4(1.0f));
    scene.create("Spot").add<engine::MeshRenderer>(spot.build(), glow({0.35f, 0.12f, 0.5f}));

    const RoadModels::Road& road = library.road();
    Object& ground = scene.create("Ground");
    ground.setPosition({0.0f, -kStageHeight, 0.0f});
    // Gives the ground the camera's own heading: 180 + 29.7 = 209.7 degrees, the same direction as
    // the camera's yaw of -150.3. The grid therefore runs straight away from the viewer although
    // the camera stands to one side.
    ground.setEulerAngles(
        {0.0f, 180.0f + std::atan2(kCameraPosition.x, kCameraPosition.z) * 180.0f / 3.14159265f,
         0.0f});
    ground.add<engine::MeshRenderer>(road.ground,
                                     Material::make(Material::Shading::Lit, glm::vec4(1.0f)));
    // A child of the ground, so it takes on the same drop and turn.
    scene.create("Ground Grid", &ground)
        .add<engine::MeshRenderer>(road.groundGrid, glow({1.3f, 1.3f, 1.3f}));

    addLight(scene, "Key Light", {45.0f, -30.0f, 0.0f}, {1.0f, 0.92f, 0.95f}, 1.0f);
    addLight(scene, "Magenta Rim", {15.0f, 150.0f, 0.0f}, {1.0f, 0.3f, 0.8f}, 0.7f);
    addLight(scene, "Cyan Fill", {20.0f, 60.0f, 0.0f}, {0.3f, 0.8f, 1.0f}, 0.45f);
}

// The turntable's three moves: a car popping up on it, a nod when chosen, a full turn
// when bought.
std::shared_ptr<engine::AnimatorController> turntableGraph() {
    auto pop = std::make_shared<AnimationClip>("Pop Up Animation");
    // OutBack overshoots the full size a little before settling, which gives the pop its spring.
    pop->scale(0.0f, {0.2f, 0.2f, 0.2f}, Ease::OutBack).scale(0.35f, glm::vec3(1.0f));
    auto chosen = std::make_shared<AnimationClip>("Car Select Animation");
    chosen->position(0.0f, glm::vec3(0.0f), Ease::Out)
        .position(0.15f, {0.0f, 0.45f, 0.0f}, Ease::InOut)
        .position(0.45f, glm::vec3(0.0f));
    auto bought = std::make_shared<AnimationClip>("Car Purchase Animation");
    // 360 degrees looks the same as 0, so the car ends facing as it began. The scale swells to
    // 1.15 halfway and is back at 1 when the turn ends.
    bought->rotation(0.0f, glm::vec3(0.0f), Ease::InOut).rotation(0.9f, {0.0f, 360.0f, 0.0f});
    bought->scale(0.0f, glm::vec3(1.0f), Ease::InOut)
        .scale(0.45f, glm::vec3(1.15f), Ease::InOut)
        .scale(0.9f, glm::vec3(1.0f));
    auto graph = std::make_shared<engine::AnimatorController>();
    // The moving states take their names from their clips, so renaming a clip renames its state
    // for whoever plays it.
    graph->addState("Idle", std::make_shared<AnimationClip>("Idle"))
        .addState(pop->name(), pop)
        .addState(chosen->name(), chosen)
        .addState(bought->name(), bought);
    return graph;
}

// Creates the controls and fills in the selector's pointers to the ones it has to change. The
// selector must already exist, since the click handlers are bound to it here.
void buildCanvas(engine::Scene& scene, const UiKit& kit, CarSelector& selector) {
    Object& canvas = scene.create("Canvas");
    canvas.add<engine::Canvas>();
    Object& title = UiKit::element(canvas, "Title", kTop, {900, 150}, {0, -60});
    UiKit::outline(UiKit::label(title, "GARAGE", 120, UiKit::kCyan), 5.0f);
    // A dark plate keeps the yellow balance off the yellow sun behind it.
    Object& plate = UiKit::element(canvas, "BalancePlate", kTop, {380, 100}, {0, -200});
    kit.image(plate, kit.panel, glm::vec4(0.05f, 0.02f, 0.12f, 0.88f)).setRaycastTarget(false);
    Object& balance = UiKit::element(canvas, "Balance", kTop, {600, 80}, {0, -210});
    // The outlined label itself is kept, so the selector can rewrite the balance without searching
    // the canvas.
    selector.balanceText = &UiKit::outline(UiKit::label(balance, "0", 66, UiKit::kYellow), 4.0f);
    Object& gem = UiKit::element(balance, "Gem", {1.0f, 0.5f}, {64, 64});
    kit.image(gem, kit.gem, UiKit::kCyan).setRaycastTarget(false);
    balance.add<PriceTag>();
    Object& name = UiKit::element(canvas, "CarName", kTop, {900, 110}, {0, -330});
    selector.carName = &UiKit::outline(UiKit::label(name, "", 84, UiKit::kWhite), 5.0f);

    const engine::Ref<CarSelector> self(selector);
    auto browse = [&](const char* n, glm::vec2 anchor, glm::vec2 at, float turn, bool next) {
        Object& o = UiKit::element(canvas, n, anchor, {150, 150}, at);
        kit.image(o, kit.circle, glm::vec4(0.09f, 0.05f, 0.2f, 0.85f));
        // The handler outlives this lambda's call, so it copies the direction flag and reaches the
        // selector through the bound reference instead of capturing locals by reference.
        o.add<engine::Button>().onClick().bind<CarSelector>(
            self, [next](CarSelector& s) { s.DisplayDifferentCar(next); });
        Object& arrow = UiKit::stretched(o, "Arrow", 36.0f);
        // One picture serves both buttons: unturned for Next, turned half round for Previous.
        arrow.setLocalEulerAngles({0.0f, 0.0f, turn});
        kit.image(arrow, kit.arrow, UiKit::kCyan).setRaycastTarget(false);
    };
    browse("Previous", {0.0f, 0.5f}, {30, 60}, 180.0f, false);
    browse("Next", {1.0f, 0.5f}, {-30, 60}, 0.0f, true);

    // The marker, SELECT and BUY occupy nearly the same place at the bottom of the screen, so they
    // are meant to be shown one at a time.
    Object& marker = UiKit::element(canvas, "Selected", kBottom, {560, 130}, {0, 330});
    kit.image(marker, kit.panel, glm::vec4(0.04f, 0.3f, 0.12f, 0.85f)).setRaycastTarget(false);
    Object& markerText = UiKit::stretched(marker, "Text", 10.0f);
    UiKit::label(markerText, "SELECTED", 66, UiKit::kGreen).setRaycastTarget(false);
    selector.selectedText = &marker;

    auto& select =
        kit.button(canvas, "SelectButton", "SELECT", UiKit::kGreen, kBottom, {560, 140}, {0, 325});
    // The handler is given by name, so this string has to match the name CarSelector goes by for
    // it.
    UiKit::bindClick(select, selector, "SelectCar");
    // Starts hidden, as BUY does below; the selector holds the object, not just the button, so it
    // can switch the whole control on.
    select.object().setActive(false);
    selector.selectButton = &select.object();
    auto& buy =
        kit.button(canvas, "BuyButton", "BUY  1000", UiKit::kYellow, kBottom, {560, 140}, {0, 325});
    UiKit::bindClick(buy, selector, "Buy");
    // Short of gems, BUY goes dark: plainly not a button to press.
    buy.setColors(glm::vec4(1.0f), glm::vec4(0.78f, 0.78f, 0.78f, 1.0f),
                  glm::vec4(0.32f, 0.32f, 0.32f, 0.5f));
    Object& buyGem = UiKit::element(buy.object(), "Gem", {1.0f, 0.5f}, {64, 64}, {-40, 0});
    kit.image(buyGem, kit.gem, UiKit::kInk).setRaycastTarget(false);
    buy.object().setActive(false);
    selector.buyButton = &buy.object();

    Object& notice = UiKit::element(canvas, "Notice", kBottom, {900, 70}, {0, 480});
    selector.noticeText = &UiKit::outline(
        UiKit::label(notice, "", 44, UiKit::kMagenta, Align::Center, engine::FontRole::Body), 3.0f);
    UiKit::bindClick(
        kit.button(canvas, "BackButton", "BACK", UiKit::kWhite, kBottom, {400, 120}, {0, 120}),
        selector, "Exit");

    // Enter buys or chooses the car shown; with nothing to do for it, it shows the next one
    // rather than leave. The turntable keeps the sideways arrows for browsing.
    auto& focus = canvas.add<engine::FocusScope>();
    // Listed in order of preference. Next is looked up by name, so this must run after the browse
    // buttons are made and the string must match theirs.
    focus.mainActions = {&buy.object(), &select.object(), canvas.find("Next")};
    focus.ownKeys = engine::keySet(engine::Key::Left) | engine::keySet(engine::Key::Right);
    selector.burstLayer = &canvas;
    selector.burstSprite = kit.gem;
    selector.burstColor = UiKit::kCyan;
}

}  // namespace

void GarageScene::build(engine::Scene& scene, const SceneContent& content) {
    Managers::build(scene, content.library);
    CameraBeat& beat = addCamera(scene, content.library);
    addStage(scene, content.library);

    Object& turntable = scene.create("Turntable");
    turntable.add<engine::Animator>(turntableGraph());
    auto& selector = turntable.add<CarSelector>();
    selector.cameraBeat = &beat;
    // The selector's list keeps the order in which PlayerCars::build returns the cars.
    for (Object* car : PlayerCars::build(scene, content.library)) selector.cars.emplace_back(car);
    buildCanvas(scene, content.ui, selector);
}

}  // namespace game
