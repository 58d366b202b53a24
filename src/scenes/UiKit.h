// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"

namespace engine {
class Behaviour;
class Button;
class GridLayout;
class Object;
class Slider;
class UiImage;
}  // namespace engine

namespace game {

// The game's interface look in one place: its pictures, colours and the few element
// shapes every screen is made of (portrait, 1080 x 1920 canvas units).
class UiKit {
public:
    UiKit();

    engine::Sprite panel;
    engine::Sprite circle;
    engine::Sprite ring;
    engine::Sprite star;
    engine::Sprite gem;
    engine::Sprite shield;
    engine::Sprite arrow;
    engine::Sprite lock;
    // The shop's upgrades, in the shop's order (full colour: tint them white).
    std::array<engine::Sprite, 8> shopItems;

    static constexpr glm::vec4 kInk{0.06f, 0.03f, 0.12f, 1.0f};
    static constexpr glm::vec4 kPanel{0.09f, 0.05f, 0.2f, 0.94f};
    static constexpr glm::vec4 kDim{0.02f, 0.0f, 0.06f, 0.72f};
    static constexpr glm::vec4 kCyan{0.2f, 0.92f, 1.0f, 1.0f};
    static constexpr glm::vec4 kMagenta{1.0f, 0.2f, 0.78f, 1.0f};
    static constexpr glm::vec4 kYellow{1.0f, 0.86f, 0.2f, 1.0f};
    static constexpr glm::vec4 kGreen{0.25f, 1.0f, 0.5f, 1.0f};
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.65f};
    // Canvas units a panel keeps from the screen's edges when it shrinks to fit.
    static constexpr float kScreenMargin = 16.0f;

    // An empty element placed at `anchor` (pivot there too), `position` from it.
    static engine::Object& element(engine::Object& parent, const std::string& name,
                                   glm::vec2 anchor, glm::vec2 size,
                                   glm::vec2 position = glm::vec2(0.0f));
    // An element that fills its parent with the given margins.
    static engine::Object& stretched(engine::Object& parent, const std::string& name,
                                     float margin = 0.0f);
    static engine::TextLabel& label(
        engine::Object& o, const std::string& text, float size, glm::vec4 color = kWhite,
        engine::TextLabel::Align align = engine::TextLabel::Align::Center,
        engine::FontRole font = engine::FontRole::Heading);
    // A dark rim and a drop shadow, for labels that float over the moving road.
    static engine::TextLabel& outline(engine::TextLabel& label, float width);
    engine::UiImage& image(engine::Object& o, const engine::Sprite& sprite, glm::vec4 color) const;
    // A screen that dims everything behind it, with a centred "Panel" of `size` headed by
    // `title`; the panel is the screen's child "Panel".
    engine::Object& dimmedPanel(engine::Object& parent, const std::string& name, glm::vec2 size,
                                const std::string& title) const;
    // A rounded, coloured button with a dark caption.
    engine::Button& button(engine::Object& parent, const std::string& name,
                           const std::string& caption, glm::vec4 color, glm::vec2 anchor,
                           glm::vec2 size, glm::vec2 position) const;
    // A list on a dark plate filling `view`, scrolled under the finger: a grid of `columns`
    // cells of `cell` in a masked "Viewport", its "Content" growing downwards.
    engine::GridLayout& scrollingGrid(engine::Object& view, int columns, glm::vec2 cell,
                                      glm::vec2 spacing) const;
    // Clicks call `method` on `target` by name, for as long as the target lives.
    static void bindClick(engine::Button& button, engine::Behaviour& target, const char* method);
    // Clicks hide `o`.
    static void hideOnClick(engine::Button& button, engine::Object& o);
    // A bar filled from the left. With a knob (`knobScale` times the bar's height) the player
    // drags it; with `knobScale` 0 it only shows a value and lets clicks through.
    engine::Slider& slider(engine::Object& parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 size, glm::vec2 position, glm::vec4 fillColor,
                           float knobScale) const;
};

}  // namespace game
