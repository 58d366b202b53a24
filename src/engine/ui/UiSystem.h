// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteArt.h"

namespace engine {

class Animator;
class AnimationPlayer;
class Canvas;
class FontLibrary;
class OverlayBuilder;
class ScrollView;
class Selectable;

// The interface: lays out the canvases, routes the pointer to the top-most control under
// it, runs the animators, and draws every canvas (then the busy indicator) over the 3D
// frame. Layout, input and animation run headless too; only drawing needs a renderer.
// The pointer stays one global input: the game sees every press, on a control or not.
class UiSystem : public EngineService, public OverlaySource {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // Called by canvases, animators and animation players when they are enabled.
    void addCanvas(Canvas& canvas);
    void addAnimator(Animator& animator);
    void addPlayer(AnimationPlayer& player);

    // How much larger than designed every text and control is drawn: 1 to 1.5, stored as
    // "UiScale" and read when the interface starts.
    static constexpr const char* kInterfaceScaleSetting = "UiScale";
    float interfaceScale() const { return interfaceScale_; }
    // Snaps to the nearest of 100, 125 and 150 %.
    void setInterfaceScale(float scale);
    static float snapInterfaceScale(float scale);

    // The spinner shown over everything while something loads.
    void setBusyIndicator(bool shown) { busy_ = shown; }
    bool busyIndicatorShown() const { return busy_; }

    // The interface fonts (opened on first use).
    FontLibrary& fonts();
    // A built-in picture, made once.
    const Sprite& sprite(SpriteShape shape);

    // The layouts of the active canvases for the current screen, in drawing order.
    const std::vector<CanvasLayout>& layouts();
    // Screen rectangles (x, y, width, height) of the controls as last laid out (for this
    // frame's drawing, or the last frame's pointer), without laying out again: for a caller
    // that asks every frame and can do with a frame-old picture.
    std::vector<glm::vec4> lastControlBounds() const;
    // The laid-out node of an element, or nullptr when it is not shown.
    const UiNode* nodeOf(const Object& object);

    // The keyboard and gamepad focus.
    const FocusNavigator& focus() const { return focus_; }
    // A panel is in front, so keys and buttons work the interface rather than the game.
    bool focusPanelShown() const { return focus_.panelShown(); }

    void frameBegin() override;
    void appendOverlay(OverlayDrawList& list, glm::vec2 screenSize) override;

private:
    struct Hit {
        const UiNode* node = nullptr;
        Selectable* selectable = nullptr;
        ScrollView* scroll = nullptr;
    };
    struct Press {
        Ref<Selectable> selectable;
        Ref<ScrollView> scroll;
        glm::vec2 start{0.0f};
        float pixelsPerUnit = 1.0f;
        bool scrolling = false;
        bool active = false;
    };

    void relayout(glm::vec2 screen);
    Hit pick(glm::vec2 screen) const;
    const UiNode* laidOut(const Object& object) const;
    void handlePointer();
    void pressBegin(glm::vec2 p);
    void pressHeld(glm::vec2 p, float realDeltaTime);
    void pressEnd(glm::vec2 p);
    void updateControls(float realDeltaTime);
    void updateAnimations();
    void drawBusyIndicator(OverlayBuilder& out, glm::vec2 screen);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<AnimationPlayer>> players_;
    std::vector<CanvasLayout> layouts_;
    std::unique_ptr<FontLibrary> fonts_;
    std::map<SpriteShape, Sprite> sprites_;
    Press press_;
    FocusNavigator focus_;
    bool busy_ = false;
    float interfaceScale_ = 1.0f;
};

}  // namespace engine
