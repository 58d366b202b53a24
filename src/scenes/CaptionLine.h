// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Scene;
}

namespace game {

class Captions;
class UiKit;

// The scene's caption line, "Captions": its own canvas over every panel, a dark plate with
// one line of text, that takes no presses.
struct CaptionLine {
    // `fromBottom` places the line's centre, in reference units above the screen's foot.
    static Captions& build(engine::Scene& scene, const UiKit& kit, float fromBottom);
};

}  // namespace game
