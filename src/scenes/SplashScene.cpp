// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/SplashScene.h"

#include <memory>
#include <string_view>

#include "engine/app/KeyBindings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DeviceText.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiImage.h"
#include "frontend/SplashScreen.h"
#include "music/AudioManager.h"
#include "scenes/Decorations.h"

namespace game {

namespace {

using engine::Object;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec4 kNight{0.05f, 0.01f, 0.11f, 1.0f};
// Seconds of the title's intro before the splash moves on.
constexpr float kIntro = 0.9f;
// The splash's own sound: a swipe across the screen as the name grows into place.
constexpr std::string_view kIntroSound = "Car View";
// The name and tagline sit above the screen's centre, where the loading spinner turns.
constexpr float kTitleY = 330.0f;
constexpr float kTaglineY = 150.0f;

struct Choice {
    const char* caption;
    const char* hint;
    float quality;
    glm::vec4 color;
    // Where the keys start: the answer most players want.
    bool suggested = false;
};
// The first-start answers: a light preset for older machines, the full look for new ones.
constexpr Choice kChoices[] = {
    {"SMOOTH", "for older computers", 0.2f, UiKit::kCyan},
    {"BALANCED", "glow and scenery", 0.6f, UiKit::kMagenta, true},
    {"BEAUTIFUL", "every effect on", 1.0f, UiKit::kYellow},
};

void buildTitle(Object& splash) {
    Object& title = UiKit::element(splash, "Title", kCenter, {1000, 260}, {0, kTitleY});
    // A magenta echo behind the cyan letters, the neon look of the road.
    UiKit::label(title, "RUVELTA", 210, UiKit::kCyan).setShadow(UiKit::kMagenta, {7.0f, -7.0f});
    Object& tagline = UiKit::element(splash, "Tagline", kCenter, {900, 90}, {0, kTaglineY});
    UiKit::label(tagline, "DRIVE THE BEAT", 64, UiKit::kMagenta);
    tagline.add<engine::CanvasGroup>();

    auto intro = std::make_shared<engine::AnimationClip>("Intro");
    // The name shows from the very first frame and grows into place; the tagline follows.
    intro->scale(0.0f, {0.82f, 0.82f, 1.0f}, engine::Ease::OutBack, "Title")
        .scale(0.45f, {1.0f, 1.0f, 1.0f}, engine::Ease::Linear, "Title")
        .alpha(0.0f, 0.0f, engine::Ease::Linear, "Tagline")
        .alpha(0.3f, 0.0f, engine::Ease::Out, "Tagline")
        .alpha(0.7f, 1.0f, engine::Ease::Linear, "Tagline")
        .event(0.0f, "PlayAudioSource")
        .event(kIntro, "LoadMainMenu");
    auto& player = splash.add<engine::AnimationPlayer>();
    player.add(intro);
    player.setPlayOnEnable("Intro");
    // The question is answered in real time whatever the clock does.
    player.setUnscaledTime(true);
}

void buildQuestion(Object& splash, const UiKit& kit, SplashScreen& screen) {
    Object& question = kit.dimmedPanel(splash, "Quality Question", {900, 1180}, "GRAPHICS");
    Object& panel = *question.find("Panel");
    Object& ask = UiKit::element(panel, "Question", {0.5f, 1.0f}, {800, 70}, {0, -190});
    UiKit::label(ask, "How much shine can your computer take?", 44, UiKit::kWhite,
                 engine::TextLabel::Align::Center, engine::FontRole::Body);
    engine::Ref<SplashScreen> target(&screen);
    auto& focus = question.add<engine::FocusScope>();
    float y = 170.0f;
    for (const Choice& c : kChoices) {
        engine::Button& button =
            kit.button(panel, c.caption, c.caption, c.color, kCenter, {620, 130}, {0, y});
        if (c.suggested) focus.mainActions = {&button.object()};
        button.onClick().bind<SplashScreen>(
            target, [quality = c.quality](SplashScreen& s) { s.SetQuality(quality); });
        Object& hint = UiKit::element(panel, std::string(c.caption) + " Hint", kCenter, {620, 50},
                                      {0, y - 95});
        UiKit::label(hint, c.hint, 36, glm::vec4(0.8f, 0.78f, 0.95f, 1.0f),
                     engine::TextLabel::Align::Center, engine::FontRole::Body);
        y -= 230.0f;
    }
    // The answer leads to the menu, and can be changed there: the line says so, naming the
    // control in the player's hands.
    Object& later = UiKit::element(panel, "Later", {0.5f, 0.0f}, {800, 100}, {0, 30});
    auto& text = later.add<engine::DeviceText>();
    text.mouse = "Click one to go on to the menu; you can change it any time in SETTINGS.";
    text.touch = "Tap one to go on to the menu; you can change it any time in SETTINGS.";
    text.keys =
        "Choose with {Up} and {Down}, then press {Confirm} to go on to the menu; you can "
        "change it any time in SETTINGS.";
    text.pad =
        "Choose with {Up} and {Down}, then press {Confirm} to go on to the menu; you can "
        "change it any time in SETTINGS.";
    UiKit::label(later, text.mouse, 34, glm::vec4(0.7f, 0.68f, 0.85f, 1.0f),
                 engine::TextLabel::Align::Center, engine::FontRole::Body)
        .setWrap(true);
    question.setActive(false);
}

// Decoded while the scene is built, so the sound is there for the intro's first frame.
void addIntroSound(engine::Engine& engine, Object& splash) {
    auto& voice = splash.add<engine::AudioVoice>();
    voice.setBus(AudioManager::kEffectsBus);
    auto& audio = engine.service<engine::AudioSystem>();
    for (const auto& file : audio.assetFiles("Sounds")) {
        if (file.stem() != kIntroSound) continue;
        auto request = audio.requestClip("file://" + file.string());
        request->wait();
        if (!request->clip()) engine::Log::warning("splash: ", request->error());
        voice.setClip(request->clip());
        return;
    }
    engine::Log::warning("splash: no built-in sound '", kIntroSound, "'; the intro is silent");
}

// Neon sparks drifting up behind the name; hidden once the intro is over.
void addSparks(engine::Scene& scene) {
    Object& sparks = scene.create("Particle System");
    sparks.setPosition({0.0f, -4.0f, 30.0f});
    auto& p = sparks.add<engine::ParticleSystem>();
    p.shape = engine::ParticleSystem::Shape::Box;
    p.shapeSize = {34.0f, 30.0f, 8.0f};
    p.startLifetime = {3.0f, 6.0f};
    p.startSpeed = {0.2f, 0.8f};
    p.startSize = {0.1f, 0.34f};
    p.gravity = {0.0f, 0.9f, 0.0f};
    p.startColor = {0.3f, 0.95f, 1.0f, 0.9f};
    p.endColor = {1.0f, 0.25f, 0.85f, 0.0f};
    p.emissionRate = 45.0f;
    p.maxParticles = 320;
    p.prewarm = true;
    p.material = std::make_shared<engine::Material>(engine::Material::Shading::Unlit,
                                                    engine::Material::Blend::Additive);
    p.material->setColor("_EmissionColor", glm::vec4(1.6f, 1.6f, 1.6f, 1.0f));
}

}  // namespace

void SplashScene::build(engine::Scene& scene, const UiKit& kit, int next) {
    Object& eye = scene.create("Main Camera");
    eye.setTag("MainCamera");
    eye.add<engine::Camera>().backgroundColor = kNight;

    // Made here so the sounds are ready for the question and the tracks decode during the
    // intro; it stays for every later scene.
    scene.create("AudioManager").add<AudioManager>();
    addSparks(scene);
    Decorations::tunnel(scene);

    Object& canvas = scene.create("Canvas");
    canvas.add<engine::Canvas>();
    Object& splash = UiKit::stretched(canvas, "Splash");
    auto& screen = splash.add<SplashScreen>();
    screen.menuScene = next;
    addIntroSound(scene.engine(), splash);
    // The quality question's texts name the player's keys.
    scene.engine().service<engine::KeyBindings>();
    buildTitle(splash);
    Decorations::loadingSpinner(splash, kit);
    buildQuestion(splash, kit, screen);
}

}  // namespace game
