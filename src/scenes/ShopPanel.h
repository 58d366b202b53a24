// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Behaviour;
class Button;
class Object;
class Scene;
}  // namespace engine

namespace game {

class ShopLoader;
class UiKit;

// The upgrade shop's screen, shared by the run and the menu: "Shop" with the balance, a
// grid of item tiles (built by its ShopLoader the first time it is shown), BACK, and the
// "Item Purchase" dialog with BUY and CANCEL.
struct ShopPanel {
    engine::Object* panel = nullptr;
    engine::Button* closeButton = nullptr;
    ShopLoader* loader = nullptr;

    // Builds "Shop" under `canvas`, hidden, with its tile template in `scene`. BACK and
    // CANCEL call `owner`'s "PlayButtonClickSound".
    static ShopPanel build(engine::Scene& scene, engine::Object& canvas, const UiKit& kit,
                           engine::Behaviour& owner);
};

}  // namespace game
