// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <vector>

#include "RunPictures.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "run/Spawner.h"
#include "support/ColourVision.h"

namespace {

using colour_vision::Vision;

constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                               Vision::Tritanopia};
// Hazards smaller than this many pixels (far down the road, in the haze at the horizon) are
// not measured: there is no road around them to speak of.
constexpr int kSmallestHazard = 60;

// Distances (in steps to a neighbour, at most `reach`) from the nearest set pixel.
std::vector<int> distances(const std::vector<char>& set, int width, int height, int reach) {
    std::vector<int> d(set.size(), reach + 1);
    std::deque<int> queue;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i]) d[i] = 0, queue.push_back(static_cast<int>(i));
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        if (d[static_cast<std::size_t>(i)] >= reach) continue;
        const int x = i % width, y = i / width;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
            const auto j = static_cast<std::size_t>(n[1] * width + n[0]);
            if (d[j] <= d[static_cast<std::size_t>(i)] + 1) continue;
            d[j] = d[static_cast<std::size_t>(i)] + 1;
            queue.push_back(static_cast<int>(j));
        }
    }
    return d;
}

// The hazards' pixels, one list per connected shape.
std::vector<std::vector<int>> shapes(const std::vector<char>& mask, int width, int height) {
    std::vector<int> label(mask.size(), -1);
    std::vector<std::vector<int>> out;
    for (std::size_t start = 0; start < mask.size(); ++start) {
        if (!mask[start] || label[start] >= 0) continue;
        std::vector<int> shape{static_cast<int>(start)};
        label[start] = static_cast<int>(out.size());
        for (std::size_t k = 0; k < shape.size(); ++k) {
            const int x = shape[k] % width, y = shape[k] / width;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                const auto j = static_cast<std::size_t>(n[1] * width + n[0]);
                if (!mask[j] || label[j] >= 0) continue;
                label[j] = label[start];
                shape.push_back(static_cast<int>(j));
            }
        }
        out.push_back(std::move(shape));
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The lowest contrast of any hazard against the road around it, for each of kVisions: the
// better of the hazard's inner rim (one and two pixels outside its shape) and outer rim (three
// and four out), as a two-toned boundary counts, against the ring eight to twelve pixels out
// that no other hazard is near, each by its median luminance.
std::array<double, 4> lowestContrast(const engine::Image& frame, const engine::Image& maskFrame,
                                     int* measured) {
    const int w = frame.width, h = frame.height;
    std::vector<char> mask(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = maskFrame.rgba[i * 4] > 128;
    const std::vector<int> nearAny = distances(mask, w, h, 12);
    std::array<double, 4> lowest{21.0, 21.0, 21.0, 21.0};
    *measured = 0;
    for (const std::vector<int>& shape : shapes(mask, w, h)) {
        if (static_cast<int>(shape.size()) < kSmallestHazard) continue;
        std::vector<char> own(mask.size());
        for (int i : shape) own[static_cast<std::size_t>(i)] = 1;
        const std::vector<int> near = distances(own, w, h, 12);
        std::array<std::vector<double>, 4> inner, outer, road;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (mask[i] || near[i] > 12) continue;
            for (std::size_t v = 0; v < 4; ++v) {
                const double l = colour_vision::luminance(&frame.rgba[i * 4], kVisions[v]);
                if (near[i] <= 2) inner[v].push_back(l);
                if (near[i] >= 3 && near[i] <= 4) outer[v].push_back(l);
                if (near[i] >= 8 && nearAny[i] >= 8) road[v].push_back(l);
            }
        }
        if (inner[0].empty() || road[0].empty()) continue;
        for (std::size_t v = 0; v < 4; ++v) {
            const double r = median(road[v]);
            lowest[v] = std::min(lowest[v], std::max(colour_vision::contrast(median(inner[v]), r),
                                                     colour_vision::contrast(median(outer[v]), r)));
        }
        ++*measured;
    }
    return lowest;
}

// The road of a level at a quality, with traffic, a road block, a bus and a truck pair
// parked ahead, frozen, and drawn three ways: as the player sees it with high contrast, the
// same without, and the hazards alone in white on black.
class HazardContrast : public scene_test::RunPictures, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {}

    struct Shots {
        engine::Image on, off, mask;
    };

    Shots shoot(int level, float quality) {
        level_ = level;
        RunPictures::SetUp();
        if (IsSkipped()) return {};
        engine::Settings& s = engine_->settings();
        s.setFloat("Quality", quality);
        // No camera pulses or shakes between the frames compared.
        s.setInt(game::SettingsMenu::kReducedMotion, 1);
        s.setInt(game::SettingsMenu::kHighContrast, 1);
        game::Game::instance->applySettings();
        engine::Renderer& renderer = loop_->renderer();
        renderer.setOutline(true);
        game::Spawner& spawner = *game::Spawner::instance;
        struct Parked {
            engine::Object* kind;
            glm::vec3 at;
        };
        const Parked parked[] = {{spawner.defaultEnemy.get(), {-2.5f, 0, 24}},
                                 {spawner.cars[0].get(), {3.0f, 0, 30}},
                                 {spawner.cars[3].get(), {-1.0f, 0, 40}},
                                 {spawner.specialEnemies[8].get(), {0.0f, 0, 54}},
                                 {spawner.specialEnemies[11].get(), {0.0f, 0, 72}}};
        for (const Parked& p : parked) engine_->instantiate(*p.kind, p.at, glm::quat(1, 0, 0, 0));
        // Long enough for them to dissolve in, then everything holds still; the interface is
        // measured on its own.
        loop_->step(16);
        engine_->find("Canvas")->setActive(false);
        // A pulse of the start still easing back would turn the view between the frames.
        if (game::CameraBeat* beat = game::AudioManager::instance->cameraBeat.get()) {
            beat->targetFieldOfView = beat->originalFieldOfView;
            engine::Camera::main(*engine_)->fieldOfView = beat->originalFieldOfView;
        }
        engine_->time().timeScale = 0.0f;
        loop_->step(2);
        Shots shots;
        shots.on = loop_->capture();
        renderer.setOutline(false);
        loop_->step(1);
        shots.off = loop_->capture();
        hideAllButHazards();
        loop_->step(1);
        shots.mask = loop_->capture();
        return shots;
    }

    void hideAllButHazards() {
        for (engine::Canvas* c : engine_->findAll<engine::Canvas>()) c->object().setActive(false);
        for (engine::EffectRenderer* e : engine_->findAll<engine::EffectRenderer>())
            e->setEnabled(false);
        for (engine::PostProcessVolume* v : engine_->findAll<engine::PostProcessVolume>())
            v->setEnabled(false);
        // Its behaviour hands the camera the sky picture every frame.
        if (engine::Object* sky = engine_->find("BackgroundCanvas")) sky->setActive(false);
        engine::Camera* camera = engine::Camera::main(*engine_);
        camera->backgroundImage = nullptr;
        camera->backgroundColor = glm::vec4(0, 0, 0, 1);
        for (engine::MeshRenderer* r : engine_->findAll<engine::MeshRenderer>()) {
            if (!r->outlined) {
                r->setEnabled(false);
                continue;
            }
            // Far past white, so even the darkest painted parts come out white.
            auto white = engine::Material::make(engine::Material::Shading::Unlit,
                                                glm::vec4(glm::vec3(1e3f), 1));
            white->fog = false;
            // The same dissolve pattern, should one still be under way.
            white->setFloat("_cutoff", r->sharedMaterial()->getFloat("_cutoff", 1.0f));
            r->setSharedMaterial(white);
        }
    }
};

// The first nine levels carry the nine colour grades (with their glow and scenery colours)
// that all forty cycle through; at each end of the quality range.
TEST_P(HazardContrast, EveryHazardStandsOutFromTheRoadUnderEveryColourGradeAndVision) {
    const float quality = GetParam();
    for (int level = 1; level <= 9; ++level) {
        const Shots shots = shoot(level, quality);
        if (IsSkipped()) return;
        const char* folder = std::getenv("RUVELTA_PICTURES");
        const std::string name = std::string(folder ? folder : "/tmp") + "/ruvelta-contrast-" +
                                 std::to_string(level) + "-q" +
                                 std::to_string(static_cast<int>(quality * 10));
        EXPECT_TRUE(shots.on.savePng(name + ".png"));
        EXPECT_TRUE(shots.mask.savePng(name + "-hazards.png"));
        int measured = 0, ignored = 0;
        const std::array<double, 4> on = lowestContrast(shots.on, shots.mask, &measured);
        const std::array<double, 4> off = lowestContrast(shots.off, shots.mask, &ignored);
        EXPECT_GE(measured, 3) << "level " << level;
        for (std::size_t v = 0; v < 4; ++v) {
            const char* vision = colour_vision::name(kVisions[v]);
            std::printf(
                "level %d, quality %.1f, %-12s: lowest hazard contrast %.2f with "
                "high contrast, %.2f without (%d hazards)\n",
                level, quality, vision, on[v], off[v], measured);
            EXPECT_GE(on[v], 3.0) << "level " << level << " quality " << quality << " " << vision;
        }
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Quality, HazardContrast, ::testing::Values(0.2f, 1.0f));

}  // namespace
