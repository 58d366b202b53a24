// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/GameScene.h"

#include "content/MeshBuilder.h"
#include "engine/app/FingerTrack.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "music/CameraBeat.h"
#include "run/BeatRoadDriver.h"
#include "run/EngineBed.h"
#include "run/Game.h"
#include "run/Player.h"
#include "run/Spawner.h"
#include "run/StressReceiver.h"
#include "scenes/Backdrop.h"
#include "scenes/BeatVisuals.h"
#include "scenes/CaptionLine.h"
#include "scenes/Decorations.h"
#include "scenes/GameCanvas.h"
#include "scenes/KochVisuals.h"
#include "scenes/Managers.h"
#include "scenes/PlayerCars.h"
#include "scenes/RoadLook.h"
#include "scenes/Scenery.h"
#include "scenes/TrafficTemplates.h"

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
// The car while a boost floats it: the road still, but neither traffic nor its own bullets.
constexpr int kFloatingCarLayer = 12;

// The car weighs 1 kg, so impulses read as velocity changes (m/s). A boost's run-up
// counts as boosting already, so only normal gravity pulls on it: with 5, a normal boost
// (modifier 2, 0.5 s) leaves the ground at 10 m/s and drifts up at 5 m/s over the traffic,
// a strong one (modifier 2, 1.0 s) floats level about 5 units up, and an invincible one
// (modifier 1, 1.4 s) is back on the road in time to smash through the traffic. Outside a
// boost the car falls with eleven times gravity, so a jump pad needs a modifier of about 5
// for a 25 m/s hop over a car that lands within half a second.
constexpr int kJumpForce = 5;
// A boost's float levels out here, over the highest traffic (bobbing up to 6 units) and low
// enough that the road ahead stays in the frame.
constexpr float kBoostCeiling = 12.0f;
// Bullets weigh 0.1 kg and are pushed over one 0.02 s step: 400 N gives 80 m/s, about
// twice the fastest traffic, so a burst reaches a car before it is near.
constexpr int kBulletForce = 400;
// With reduce flashing a boost's burst and ring show at a third of their strength.
constexpr float kCalmFlash = 0.35f;
constexpr float kBulletMass = 0.1f;
// The car's box; the models fit inside it, its bottom on the road at the body's origin.
constexpr glm::vec3 kCarSize{2.0f, 1.3f, 4.6f};

// Reaches a lane to each side: traffic passing through it is a near miss.
constexpr glm::vec3 kSensorSize{5.6f, 1.6f, 4.6f};
// Wider than the road, so that a finger beside it still steers to the edge.
constexpr glm::vec3 kGroundSize{240.0f, 1.0f, 480.0f};
// Fireworks of the completion rise this fast (m/s) and arc down under gravity.
constexpr float kRocketSpeed = 34.0f;
// Keys and a stick hold the finger on the road this far ahead of the car (world units),
// clear of the power-up bar; a held key crosses the road's width in this many seconds.
constexpr float kFingerAhead = 8.0f;
constexpr float kKeyCrossSeconds = 0.7f;
constexpr float kStickDeadZone = 0.15f;
// Beat Run: a bar below this loudness carries one wave, one this loud or louder a wave on
// every beat (the spacing allowing); the speed eases to a new section's over this many song
// seconds; above this speed a jumping car's pad gives its hop too late (see the pad's lead).
constexpr float kQuietBar = 0.35f;
constexpr float kLoudBar = 0.7f;
constexpr double kSpeedRamp = 2.0;
constexpr float kJumpTopSpeed = 4800.0f;
// No wave reaches the car before the song has played this long: time to settle on the road.
constexpr double kBeatLeadIn = 3.0;

std::shared_ptr<Material> glowMaterial(glm::vec3 color, float strength) {
    auto m = std::make_shared<Material>(Material::Shading::Unlit);
    m->setColor("_BaseColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m->setColor("_EmissionColor", glm::vec4(color * strength, 1.0f));
    return m;
}

// A one-shot burst of glowing dots, gone within a second.
engine::ParticleSystem& burst(Object& o, int count, glm::vec4 from, glm::vec4 to) {
    auto& p = o.add<engine::ParticleSystem>();
    p.looping = false;
    p.duration = 0.3f;
    p.emissionRate = 0.0f;
    p.burstCount = count;
    p.maxParticles = count * 3;
    p.startLifetime = {0.4f, 0.9f};
    p.startSpeed = {3.0f, 8.0f};
    p.startSize = {0.15f, 0.4f};
    p.startColor = from;
    p.endColor = to;
    p.shapeSize = glm::vec3(0.8f);
    p.material = std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    p.material->setColor("_EmissionColor", glm::vec4(2.5f, 2.5f, 2.5f, 1.0f));
    return p;
}

std::shared_ptr<engine::Mesh> crystal(float radius, glm::vec4 color) {
    MeshBuilder b;
    b.bipyramid(glm::vec3(0.0f), radius, radius * 1.4f, radius * 1.4f, 6, color);
    return b.build();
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
    // The car never travels along the road; only the road's objects do. A push from traffic
    // it ploughs through would otherwise carry it back, in the air with nothing to stop it,
    // past where the traffic is removed and off the end of the road.
    body.setFreezePosition({false, false, true});
    body.setUseGravity(true);
    auto& box = car.add<engine::BoxCollider>(kCarSize);
    box.setCenter({0.0f, kCarSize.y * 0.5f, 0.0f});
    player = &car.add<Player>();
    player->jumpForce = kJumpForce;
    player->floatingLayer = kFloatingCarLayer;
    player->boostCeiling = kBoostCeiling;
    player->bulletForce = kBulletForce;
    player->calmFlash = kCalmFlash;
    for (Object* model : PlayerCars::build(scene, content.library))
        player->cars.emplace_back(model);

    Object& sensor = car.createChild("Near Miss Sensor");
    sensor.setLayer(kSensorLayer);
    auto& zone = sensor.add<engine::BoxCollider>(kSensorSize);
    zone.setTrigger(true);
    zone.setCenter({0.0f, kSensorSize.y * 0.5f, 0.0f});

    // The engine and wind under the run: a quiet bed that rises with the road's speed.
    Object& bed = car.createChild("Engine Bed");
    auto& bedSound = car.add<EngineBed>();
    bedSound.voice = &bed.add<engine::AudioVoice>();
    bedSound.slowSpeed = 1500.0f;
    bedSound.fastSpeed = 12000.0f;
    bedSound.slowVolume = 0.12f;
    bedSound.fastVolume = 0.3f;
    bedSound.slowPitch = 0.8f;
    bedSound.fastPitch = 1.35f;

    Object& shatter = car.createChild("EarthShatter");
    auto& ring = burst(shatter, 70, {0.3f, 0.95f, 1.0f, 1.0f}, {1.0f, 0.3f, 0.9f, 0.0f});
    ring.playOnAwake = false;
    ring.look = engine::ParticleSystem::Look::Shard;
    ring.shapeSize = glm::vec3(2.2f);
    ring.startSpeed = {9.0f, 16.0f};
    ring.startLifetime = {0.35f, 0.7f};
    ring.gravity = {0.0f, -12.0f, 0.0f};
    player->EarthShatter = &shatter;
    return car;
}

void addTemplates(engine::Scene& scene, Player& player) {
    Object& spawn = scene.createTemplate("Spawn Particles");
    auto& sparkle = burst(spawn, 60, {0.3f, 0.9f, 1.0f, 1.0f}, {0.6f, 0.2f, 1.0f, 0.0f});
    sparkle.shapeSize = glm::vec3(1.6f);
    sparkle.startSpeed = {1.0f, 4.0f};
    sparkle.worldSpace = false;
    player.SpawnParticles = &spawn;

    Object& pickup = scene.createTemplate("Powerup Pickup Particle");
    auto& flash = burst(pickup, 60, {1.0f, 0.85f, 0.3f, 1.0f}, {1.0f, 0.3f, 0.1f, 0.0f});
    flash.startSpeed = {4.0f, 10.0f};
    flash.drag = 2.0f;
    Decorations::randomStartRotation(pickup);
    player.PowerupPickupParticle = &pickup;

    Object& explosion = scene.createTemplate("Explosion");
    auto& fire = burst(explosion, 90, {1.0f, 0.75f, 0.25f, 1.0f}, {1.0f, 0.1f, 0.3f, 0.0f});
    fire.startSize = {0.4f, 1.1f};
    fire.endSize = 2.2f;
    fire.startSpeed = {5.0f, 16.0f};
    fire.drag = 2.5f;
    auto& sparks = burst(explosion.createChild("Sparks"), 30, {1.0f, 0.9f, 0.6f, 1.0f},
                         {1.0f, 0.4f, 0.1f, 0.0f});
    sparks.look = engine::ParticleSystem::Look::Shard;
    sparks.startSpeed = {10.0f, 22.0f};
    sparks.gravity = {0.0f, -25.0f, 0.0f};
    Decorations::randomStartRotation(explosion);
    player.explosionParticle = &explosion;

    Object& debris = scene.createTemplate("Debris");
    auto& parts = burst(debris, 24, glm::vec4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    parts.look = engine::ParticleSystem::Look::Shard;
    parts.emissionRate = 60.0f;
    parts.startSpeed = {4.0f, 11.0f};
    parts.startLifetime = {1.0f, 2.0f};
    parts.startSize = {0.25f, 0.6f};
    parts.spinSpeed = {-400.0f, 400.0f};
    parts.gravity = {0.0f, -22.0f, 0.0f};
    parts.material = std::make_shared<Material>(Material::Shading::Unlit);
    player.deathParticle = &debris;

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
    auto& trail = rocket.add<engine::TrailRenderer>();
    trail.time = 0.9f;
    trail.startWidth = 0.9f;
    trail.startColor = {1.0f, 0.6f, 0.95f, 1.0f};
    trail.endColor = {0.4f, 0.2f, 1.0f, 0.0f};
    trail.material =
        std::make_shared<Material>(Material::Shading::Unlit, Material::Blend::Additive);
    trail.material->setColor("_EmissionColor", glm::vec4(3.0f, 3.0f, 3.0f, 1.0f));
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

void GameScene::build(engine::Scene& scene, const SceneContent& content) {
    auto& physics = scene.engine().service<engine::PhysicsWorld>();
    physics.setLayerCollision(kCarLayer, kBulletLayer, false);
    physics.setLayerCollision(kSensorLayer, kBulletLayer, false);
    physics.setLayerCollision(kFloatingCarLayer, kBulletLayer, false);
    physics.setLayerCollision(kFloatingCarLayer, TrafficTemplates::kRoadObjectLayer, false);

    Managers::build(scene, content.library);
    Game& game = scene.create("Game").add<Game>();

    RoadLook look = RoadLook::build(scene, content.library, false);
    auto& camera = *look.camera->get<engine::Camera>();
    auto& shake = look.camera->add<StressReceiver>();
    look.camera->add<CameraBeat>();
    look.road->setLayer(kRoadLayer);
    auto& ground = look.road->add<engine::BoxCollider>(kGroundSize);
    ground.setCenter({0.0f, -kGroundSize.y * 0.5f, kGroundSize.z * 0.5f - 60.0f});

    Player* player = nullptr;
    Object& car = addCar(scene, content, player);
    addTemplates(scene, *player);
    addBackground(scene, camera);
    Scenery::build(scene, content.library, look.environmentMaterial);
    Spawner& spawner = TrafficTemplates::build(scene, content.library, car);
    auto& beat = spawner.object().add<BeatRoadDriver>();
    beat.spawnDistance = TrafficTemplates::kSpawnZ - car.position().z;
    beat.rules.quietBar = kQuietBar;
    beat.rules.loudBar = kLoudBar;
    beat.rules.ramp = kSpeedRamp;
    beat.rules.jumpTopSpeed = kJumpTopSpeed;
    beat.rules.start = kBeatLeadIn;

    GameCanvas ui = GameCanvas::build(scene, content.ui, game, *player);
    BeatVisuals::build(scene, car, *ui.canvas);
    // Above the combo count, clear of the car and the power-up bar.
    CaptionLine::build(scene, content.ui, 440.0f);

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
    game.Kochs = KochVisuals::build(scene);

    player->cameraAnimator = &addCameraAnimator(*look.cameraHolder);
    player->canvasAnimator = ui.canvasAnimator;
    player->comboTextAnimator = ui.comboTextAnimator;
    player->gemsText = ui.gemsText;
    player->barImage = ui.barImage;
    player->circleEffect = ui.circleEffect;
    player->cameraShaker = &shake;

    auto& finger = game.object().add<engine::FingerTrack>();
    finger.center = {0.0f, 0.0f, kFingerAhead};
    finger.axis = {Spawner::platformWidth, 0.0f, 0.0f};
    finger.keySpeed = 2.0f / kKeyCrossSeconds;
    finger.deadZone = kStickDeadZone;
    finger.anchor = &car;
}

}  // namespace game
