#include "scenes/GameScene.h"

#include "content/MeshBuilder.h"
#include "content/SkyPainter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "frontend/BackgroundHolder.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "run/EnvironmentGenerator.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/StressReceiver.h"
#include "scenes/Backdrop.h"
#include "scenes/GameCanvas.h"
#include "scenes/RoadLook.h"
#include "services/AdManager.h"
#include "services/AnalyticsManager.h"
#include "services/GooglePlayServices.h"

namespace game {

namespace {

using engine::Material;
using engine::Object;

// Physics layers: the car on its own layer so its cannon bullets, which start inside its
// box, never push it; the near-miss sensor on the ignore-ray layer so taps on the car hit
// the car itself.
constexpr int kCarLayer = 8;
constexpr int kRoadLayer = 9;
constexpr int kBulletLayer = 10;
constexpr int kSensorLayer = engine::PhysicsWorld::kIgnoreRaycastLayer;

// The car weighs 1 kg, so impulses read as velocity changes. With the car's extra pull of
// ten times gravity it falls at about 108 m/s^2; a jump of 27 m/s peaks after 0.25 s at
// 3.4 units, clears a car and lands within half a second, and a boost's jump (modifier 2)
// peaks exactly at the end of the normal boost's 0.5 s run-up, so that boost floats level.
constexpr int kJumpForce = 27;
// Bullets weigh 0.1 kg and are pushed over one 0.02 s step: 400 N gives 80 m/s, about
// twice the fastest traffic, so a burst reaches a car before it is near.
constexpr int kBulletForce = 400;
constexpr float kBulletMass = 0.1f;
// The car's box; the models fit inside it, its bottom on the road at the body's origin.
constexpr glm::vec3 kCarSize{1.8f, 1.2f, 3.8f};
// Reaches a lane to each side: traffic passing through it is a near miss.
constexpr glm::vec3 kSensorSize{5.6f, 1.6f, 4.6f};
// Wider than the road, so that a finger beside it still steers to the edge.
constexpr glm::vec3 kGroundSize{240.0f, 1.0f, 480.0f};
// Fireworks of the completion rise this fast (m/s) and arc down under gravity.
constexpr float kRocketSpeed = 34.0f;

std::shared_ptr<Material> glowMaterial(glm::vec3 color, float strength) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(color * strength, 1.0f));
    return m;
}

std::shared_ptr<engine::Mesh> crystal(float radius, glm::vec4 color) {
    MeshBuilder b;
    b.bipyramid(glm::vec3(0.0f), radius, radius * 1.4f, radius * 1.4f, 6, color);
    return b.build();
}

void addManagers(engine::Scene& scene, const SceneContent& content) {
    Object& controller = scene.create("GameController");
    controller.setTag("GameController");
    controller.add<LevelManager>();
    controller.add<DataManager>();
    controller.add<AdManager>();
    controller.add<GooglePlayServices>();
    controller.add<AnalyticsManager>();
    scene.create("AudioManager").add<AudioManager>();
    scene.create("BackgroundHolder").add<BackgroundHolder>().images = content.backgrounds;
}

// The crash view: the rig turns down and aside to watch the car tumble.
engine::Animator& addCameraAnimator(Object& rig) {
    auto death = std::make_shared<engine::AnimationClip>("Camera Death Animation");
    death->rotation(0.0f, glm::vec3(0.0f), engine::Ease::InOut).rotation(1.4f, {9.0f, 14.0f, 0.0f});
    auto graph = std::make_shared<engine::AnimatorController>();
    graph->addState("Idle", std::make_shared<engine::AnimationClip>("Idle"))
        .addState("Camera Death Animation", death);
    auto& animator = rig.add<engine::Animator>(graph);
    animator.setEnabled(false);
    return animator;
}

Object& addCar(engine::Scene& scene, const SceneContent& content, Player*& player) {
    Object& car = scene.create("Player");
    car.setTag("Player");
    car.setLayer(kCarLayer);
    auto& body = car.add<engine::Rigidbody>();
    body.setMass(1.0f);
    body.setFreezeRotation(true);
    body.setUseGravity(true);
    auto& box = car.add<engine::BoxCollider>(kCarSize);
    box.setCenter({0.0f, kCarSize.y * 0.5f, 0.0f});
    player = &car.add<Player>();
    player->jumpForce = kJumpForce;
    player->bulletForce = kBulletForce;
    for (Object* model : content.cars.makeTemplates(scene)) player->cars.emplace_back(model);

    Object& sensor = car.createChild("Near Miss Sensor");
    sensor.setLayer(kSensorLayer);
    auto& zone = sensor.add<engine::BoxCollider>(kSensorSize);
    zone.setTrigger(true);
    zone.setCenter({0.0f, kSensorSize.y * 0.5f, 0.0f});

    player->EarthShatter = &car.createChild("EarthShatter");
    return car;
}

void addTemplates(engine::Scene& scene, Player& player) {
    player.SpawnParticles = &scene.createTemplate("Spawn Particles");
    player.PowerupPickupParticle = &scene.createTemplate("Powerup Pickup Particle");
    player.explosionParticle = &scene.createTemplate("Explosion");
    player.deathParticle = &scene.createTemplate("Debris");

    Object& bullet = scene.createTemplate("Bullet");
    bullet.setTag("Bullet");
    bullet.setLayer(kBulletLayer);
    bullet.add<engine::Rigidbody>().setMass(kBulletMass);
    bullet.add<engine::SphereCollider>(0.25f);
    bullet.add<engine::MeshRenderer>(crystal(0.22f, glm::vec4(1.0f)),
                                     glowMaterial({1.0f, 0.85f, 0.3f}, 3.0f));
    player.bulletObject = &bullet;
}

Object& addRocketTrail(engine::Scene& scene) {
    Object& rocket = scene.createTemplate("RocketTrail");
    auto& body = rocket.add<engine::Rigidbody>();
    body.setVelocity({0.0f, kRocketSpeed, 0.0f});
    rocket.add<engine::MeshRenderer>(crystal(0.6f, glm::vec4(1.0f)),
                                     glowMaterial({1.0f, 0.5f, 0.9f}, 4.0f));
    return rocket;
}

void addBackground(engine::Scene& scene, engine::Camera& camera) {
    Object& holder = scene.create("BackgroundCanvas");
    Object& image = holder.createChild("Image");
    image.add<engine::RectTransform>().stretch();
    auto& raw = image.add<engine::RawImage>();
    raw.setTexture(camera.backgroundImage);
    auto& backdrop = holder.add<Backdrop>();
    backdrop.image = &raw;
    backdrop.camera = &camera;
}

}  // namespace

SceneContent::SceneContent() {
    backgrounds.push_back(library.sky());
    SkyPainter::Style teal;
    teal.horizonAt = ContentLibrary::kSkyHorizon;
    teal.zenith = {0.0f, 0.02f, 0.08f};
    teal.horizon = {0.05f, 0.4f, 0.55f};
    teal.sunTop = {0.6f, 1.0f, 0.9f};
    teal.sunBottom = {0.1f, 0.5f, 1.0f};
    teal.hillEdge = {0.2f, 0.9f, 1.0f};
    teal.seed = 11;
    backgrounds.push_back(SkyPainter::paint(540, 960, teal));
    SkyPainter::Style dusk;
    dusk.horizonAt = ContentLibrary::kSkyHorizon;
    dusk.zenith = {0.05f, 0.0f, 0.05f};
    dusk.horizon = {0.7f, 0.2f, 0.1f};
    dusk.sunTop = {1.0f, 0.95f, 0.5f};
    dusk.sunBottom = {1.0f, 0.35f, 0.1f};
    dusk.hillEdge = {1.0f, 0.5f, 0.2f};
    dusk.seed = 23;
    backgrounds.push_back(SkyPainter::paint(540, 960, dusk));
}

void GameScene::build(engine::Scene& scene, const SceneContent& content) {
    auto& physics = scene.engine().service<engine::PhysicsWorld>();
    physics.setLayerCollision(kCarLayer, kBulletLayer, false);
    physics.setLayerCollision(kSensorLayer, kBulletLayer, false);

    addManagers(scene, content);
    Game& game = scene.create("Game").add<Game>();

    RoadLook look = RoadLook::build(scene, content.library, false);
    auto& camera = *look.camera->get<engine::Camera>();
    auto& shake = look.camera->add<StressReceiver>();
    auto& beat = look.camera->add<CameraBeat>();
    beat.fieldOfView = beat.originalFieldOfView = beat.targetFieldOfView = camera.fieldOfView;
    look.road->setLayer(kRoadLayer);
    auto& ground = look.road->add<engine::BoxCollider>(kGroundSize);
    ground.setCenter({0.0f, -kGroundSize.y * 0.5f, kGroundSize.z * 0.5f - 60.0f});

    Player* player = nullptr;
    Object& car = addCar(scene, content, player);
    addTemplates(scene, *player);
    addBackground(scene, camera);
    scene.create("DustMotesEffect");
    scene.create("TriangleMotesEffect");
    scene.create("Environment").add<EnvironmentGenerator>();

    GameCanvas ui = GameCanvas::build(scene, content.ui, game, *player);

    game.scoreText = ui.scoreText;
    game.camera = &camera;
    game.playerPos = &car;
    game.cameraHolder = look.cameraHolder;
    game.pauseButton = ui.pauseButton;
    game.pauseMenu = ui.pauseMenu;
    game.LevelCompletedText = ui.levelCompletedText;
    game.RocketTrail = &addRocketTrail(scene);
    game.postProcess = look.volume;
    game.qualitySlider = ui.qualitySlider;
    game.progressSlider = ui.progressSlider;
    game.environmentColor = look.environmentMaterial;

    player->cameraAnimator = &addCameraAnimator(*look.cameraHolder);
    player->canvasAnimator = ui.canvasAnimator;
    player->comboTextAnimator = ui.comboTextAnimator;
    player->gemsText = ui.gemsText;
    player->barImage = ui.barImage;
    player->circleEffect = ui.circleEffect;
    player->cameraShaker = &shake;
}

}  // namespace game
