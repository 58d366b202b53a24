// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/UiKit.h"

#include "content/ShopIcons.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/UiImage.h"

namespace game {

// Draws the shared pictures once, then turns each request for a widget into child objects carrying
// the components it needs. The larger pieces (buttons, panels, lists, sliders) are assembled from
// the small helpers for placing, stretching, images and labels, so a change to a helper reaches
// every screen built through it. The static helpers need no kit; the others read its pictures, and
// image() knows the panel picture by its address. Child names such as "Text" and "Panel" are part
// of the result, because callers look children up by name.
UiKit::UiKit()
    : panel(engine::SpriteArt::make(engine::SpriteShape::RoundedRect)),
      circle(engine::SpriteArt::make(engine::SpriteShape::Circle)),
      ring(engine::SpriteArt::make(engine::SpriteShape::Ring)),
      star(engine::SpriteArt::make(engine::SpriteShape::Star)),
      gem(engine::SpriteArt::make(engine::SpriteShape::Gem)),
      shield(engine::SpriteArt::make(engine::SpriteShape::Shield)),
      arrow(engine::SpriteArt::make(engine::SpriteShape::Arrow)),
      lock(engine::SpriteArt::make(engine::SpriteShape::Lock)) {
    // Matched by index: the icons must come in the order of shopItems, with at least as many
    // entries, eight.
    const auto icons = ShopIcons::drawAll();
    for (std::size_t i = 0; i < shopItems.size(); ++i) shopItems[i].image = icons[i];
}

engine::Object& UiKit::element(engine::Object& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 size, glm::vec2 position) {
    return engine::RectTransform::placedChild(parent, name, anchor, size, position);
}

engine::Object& UiKit::stretched(engine::Object& parent, const std::string& name, float margin) {
    engine::Object& o = parent.createChild(name);
    o.add<engine::RectTransform>().stretch(margin, margin, margin, margin);
    return o;
}

engine::TextLabel& UiKit::label(engine::Object& o, const std::string& text, float size,
                                glm::vec4 color, engine::TextLabel::Align align,
                                engine::FontRole font) {
    // The label goes on `o` itself, not on a child. It stays on one line unless the caller turns
    // wrapping on, and half the asked size is the limit for shrinking: a title of 104 has the
    // limit 52.
    auto& label = o.add<engine::TextLabel>(text, size, font);
    label.setColor(color);
    label.setAlignment(align);
    label.setWrap(false);
    label.setAutoShrink(size * 0.5f);
    // Only bright text gets a shadow, judged by the sum of its channels without alpha: kMagenta
    // gives 1.98 and has one, kInk gives 0.21 and has none.
    if (color.r + color.g + color.b > 1.5f) label.setShadow(kShadow, {3.0f, -4.0f});
    return label;
}

engine::TextLabel& UiKit::outline(engine::TextLabel& label, float width) {
    label.setOutline(glm::vec4(glm::vec3(kInk), 0.9f), width);
    // Replaces the shadow label() may have set. The offset grows with the rim so that the shadow
    // still shows beyond it: a width of 8 gives {4.8, -8}.
    label.setShadow(kShadow, {width * 0.6f, -width});
    return label;
}

engine::UiImage& UiKit::image(engine::Object& o, const engine::Sprite& sprite,
                              glm::vec4 color) const {
    auto& image = o.add<engine::UiImage>(sprite, color);
    // Compares addresses, not contents: a copy of the panel sprite would be stretched whole,
    // corners included. Pass the kit's own member to keep the rounded corners in shape at any
    // size.
    if (&sprite == &panel) image.setType(engine::UiImage::Type::Sliced);
    return image;
}

engine::Object& UiKit::dimmedPanel(engine::Object& parent, const std::string& name, glm::vec2 size,
                                   const std::string& title) const {
    engine::Object& screen = stretched(parent, name);
    // A larger interface scale leaves the screen fewer canvas units than the panel has: the
    // screen's content (the panel and anything placed from its centre) shrinks back to fit,
    // while the dimming still covers the window.
    screen.get<engine::RectTransform>()->setFitInParent(0.0f, size + 2.0f * kScreenMargin);
    // One alpha for the screen and everything in it, so that it can fade as a whole.
    screen.add<engine::CanvasGroup>();
    image(screen, engine::Sprite{}, kDim);
    // This local hides the member of the same name, hence `this->panel` for the sprite below.
    engine::Object& panel = element(screen, "Panel", {0.5f, 0.5f}, size);
    // Opaque, so the screen it opens over never shows through its text.
    image(panel, this->panel, glm::vec4(glm::vec3(kPanel), 1.0f));
    // Leaves 40 units free on each side of the title and above it.
    engine::Object& heading = element(panel, "Title", {0.5f, 1.0f}, {size.x - 80, 150}, {0, -40});
    label(heading, title, 104, kMagenta);
    return screen;
}

engine::Button& UiKit::button(engine::Object& parent, const std::string& name,
                              const std::string& caption, glm::vec4 color, glm::vec2 anchor,
                              glm::vec2 size, glm::vec2 position) const {
    engine::Object& o = element(parent, name, anchor, size, position);
    image(o, panel, color);
    auto& button = o.add<engine::Button>();
    engine::Object& text = stretched(o, "Text", 12.0f);
    // The caption ignores the pointer, so a press on the letters reaches the button's own image.
    // Its size follows the height: a button 110 high gets text of 50.6.
    label(text, caption, size.y * 0.46f, kInk).setRaycastTarget(false);
    return button;
}

engine::GridLayout& UiKit::scrollingGrid(engine::Object& view, int columns, glm::vec2 cell,
                                         glm::vec2 spacing) const {
    image(view, panel, glm::vec4(0.08f, 0.04f, 0.18f, 0.85f));
    // The mask sits 16 units inside the plate, so rows scrolled out of view are cut off before
    // they reach its rounded edge.
    engine::Object& viewport = stretched(view, "Viewport", 16.0f);
    viewport.add<engine::RectMask>();
    engine::Object& content = viewport.createChild("Content");
    auto& rect = content.add<engine::RectTransform>();
    // Anchored along the viewport's top edge with the pivot there too: a zero size delta means
    // exactly the viewport's width, and added height extends downwards while the first row stays
    // put.
    rect.setAnchors({0, 1}, {1, 1});
    rect.setPivot({0.5f, 1});
    rect.setSizeDelta({0, 0});
    auto& grid = content.add<engine::GridLayout>();
    grid.setColumns(columns);
    grid.setCellSize(cell);
    grid.setSpacing(spacing);
    auto& scroll = view.add<engine::ScrollView>();
    scroll.setViewport(engine::Ref<engine::RectTransform>(viewport.get<engine::RectTransform>()));
    scroll.setContent(engine::Ref<engine::RectTransform>(&rect));
    return grid;
}

void UiKit::bindClick(engine::Button& button, engine::Behaviour& target, const char* method) {
    button.onClick().bind(engine::Ref<engine::Behaviour>(&target), method);
}

void UiKit::hideOnClick(engine::Button& button, engine::Object& o) {
    // The handler keeps a Ref, not a plain reference, because `o` may be destroyed before the
    // button; a click then does nothing.
    engine::Ref<engine::Object> ref(&o);
    button.onClick().bind([ref] {
        if (engine::Object* p = ref.get()) p->setActive(false);
    });
}

engine::Slider& UiKit::slider(engine::Object& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 size, glm::vec2 position, glm::vec4 fillColor,
                              float knobScale) const {
    // One switch for the whole widget: it decides whether the bar takes the pointer, whether a
    // knob exists and whether the slider reacts to input.
    const bool draggable = knobScale > 0.0f;
    engine::Object& o = element(parent, name, anchor, size, position);
    auto& s = o.add<engine::Slider>();
    engine::Object& back = stretched(o, "Background");
    image(back, panel, glm::vec4(0.6f, 0.5f, 1.0f, 0.22f)).setRaycastTarget(draggable);
    // The fill lives in an area inset by 4 units, so the track stays visible as a border even when
    // the bar is full.
    engine::Object& area = stretched(o, "Fill Area", 4.0f);
    engine::Object& fill = stretched(area, "Fill");
    image(fill, panel, fillColor).setRaycastTarget(draggable);
    s.setFillRect(engine::Ref<engine::RectTransform>(fill.get<engine::RectTransform>()));
    if (draggable) {
        // Both sides come from the bar's height, which keeps the knob round: a bar 40 high with a
        // scale of 1.5 gets a knob of 60 x 60.
        const glm::vec2 knobSize(size.y * knobScale);
        engine::Object& knob = element(o, "Handle", {0.0f, 0.5f}, knobSize);
        image(knob, circle, kWhite);
        s.setHandleRect(engine::Ref<engine::RectTransform>(knob.get<engine::RectTransform>()));
    } else {
        s.setInteractable(false);
    }
    return s;
}

}  // namespace game
