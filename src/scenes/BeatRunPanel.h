// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace game {

class BeatRunMenu;
class UiKit;

// The Beat Run's screen in the menu: the difficulty, a scroll list of tracks (the menu
// behaviour fills it when it opens), a status line and BACK.
struct BeatRunPanel {
    engine::Object* panel = nullptr;

    // Builds "BeatRun" under `canvas`, hidden, with its row template in `scene`, and hands
    // both to `menu`.
    static BeatRunPanel build(engine::Scene& scene, engine::Object& canvas, const UiKit& kit,
                              BeatRunMenu& menu);
};

}  // namespace game
