// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Object;
}

namespace game {

class UiKit;

// The first level's teaching panels ("Canvas" -> "Tutorial": "Tap", "Information1",
// "Information2" and their two animations), and the start banner whose animation ends by
// switching its animator off, which brings the tutorial on the first level.
class TutorialPanel {
public:
    // Returns the panel ("Tutorial").
    static engine::Object& build(engine::Object& canvas, const UiKit& kit);
};

}  // namespace game
