// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/OverlayBuilder.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNode.h"

namespace engine {

namespace {

// Canvas units between a control and its highlight, and the highlight's width.
constexpr float kGap = 9.0f;
constexpr float kWidth = 9.0f;
// Pulses per second.
constexpr float kPulse = 1.6f;
constexpr glm::vec4 kBright{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDim{0.75f, 1.0f, 1.0f, 1.0f};
// Pixels added to the score of a control that is not straight on, more than any screen.
constexpr float kOffToTheSide = 1e6f;

bool has(const KeySet& keys, Key key) {
    return keys.test(static_cast<std::size_t>(key));
}

bool navigable(const UiNode& n, const Selectable& s) {
    return s.enabled() && s.interactable() && n.interactable && n.blocksRaycasts && n.alpha > 0.01f;
}

// The nearest panel around `o`, up to the canvas.
FocusScope* scopeOf(Object* o) {
    for (; o; o = o->parent())
        if (auto* scope = o->get<FocusScope>(); scope && scope->enabled()) return scope;
    return nullptr;
}

bool under(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

glm::vec2 center(const glm::vec4& b) {
    return {b.x + b.z * 0.5f, b.y + b.w * 0.5f};
}

}  // namespace

void FocusNavigator::gather(const std::vector<CanvasLayout>& layouts) {
    controls_.clear();
    layout_ = nullptr;
    FocusScope* front = nullptr;
    // The front layout is the top-most one with a control or a panel in it, and the panel in
    // front the one around its top-most control: none when that control lies outside every panel (a
    // game's own buttons, or a screen that is not marked as a panel over one that is).
    for (auto l = layouts.rbegin(); l != layouts.rend() && !layout_; ++l) {
        for (const UiNode& n : l->nodes()) {
            Selectable* s = n.selectable;
            if (!s || !navigable(n, *s)) continue;
            layout_ = &*l;
            front = scopeOf(n.object);
        }
        // A panel whose controls have not shown yet (an ad's close button) still holds the
        // focus, so nothing it covers is outlined or pressed.
        if (!layout_ && !l->nodes().empty()) {
            FocusScope* scope = l->nodes().front().object->get<FocusScope>();
            if (scope && scope->enabled()) {
                layout_ = &*l;
                front = scope;
            }
        }
    }
    if (layout_) {
        for (const UiNode& n : layout_->nodes()) {
            Selectable* s = n.selectable;
            if (s && navigable(n, *s) && scopeOf(n.object) == front) controls_.push_back({s, &n});
        }
    }
    if (front != scope_.get()) {
        // A panel that opens starts on its main action.
        scope_ = Ref<FocusScope>(front);
        focus_ = {};
        moved_ = false;
    }
    panelShown_ = front != nullptr;
}

Selectable* FocusNavigator::mainAction() const {
    const FocusScope* scope = scope_.get();
    if (!scope) return nullptr;
    for (const Ref<Object>& main : scope->mainActions)
        for (const Control& c : controls_)
            if (main && under(&c.selectable->object(), main.get())) return c.selectable;
    return controls_.empty() ? nullptr : controls_.front().selectable;
}

int FocusNavigator::focusedIndex() const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].selectable == focus_.get()) return static_cast<int>(i);
    return -1;
}

bool FocusNavigator::clickShortcut(const KeySet& pressed) const {
    for (const Control& c : controls_) {
        auto* button = dynamic_cast<Button*>(c.selectable);
        if (button && button->answers(pressed)) {
            button->click();
            return true;
        }
    }
    return false;
}

void FocusNavigator::move(glm::vec2 direction) {
    const int at = focusedIndex();
    if (at < 0) return;
    const glm::vec4 from = controls_[static_cast<std::size_t>(at)].node->screenBounds();
    const glm::vec2 side(direction.y, -direction.x);
    const glm::vec2 halfFrom(from.z * 0.5f, from.w * 0.5f);
    float best = std::numeric_limits<float>::max();
    Selectable* chosen = nullptr;
    for (const Control& c : controls_) {
        if (c.selectable == focus_.get()) continue;
        const glm::vec4 b = c.node->screenBounds();
        const glm::vec2 offset = center(b) - center(from);
        const float along = glm::dot(offset, direction);
        if (along <= 1.0f) continue;
        // Controls straight on (overlapping sideways) come before any off to the side,
        // the nearest first; others pay for their sideways gap.
        const float reach =
            std::abs(glm::dot(halfFrom + glm::vec2(b.z, b.w) * 0.5f, glm::abs(side)));
        const float gap = std::max(0.0f, std::abs(glm::dot(offset, side)) - reach);
        const float score = (gap > 0.0f ? kOffToTheSide : 0.0f) + along + 2.0f * gap;
        if (score < best) {
            best = score;
            chosen = c.selectable;
        }
    }
    if (chosen) focus_ = Ref<Selectable>(chosen);
}

void FocusNavigator::cycle(int by) {
    const int count = static_cast<int>(controls_.size());
    if (count == 0) return;
    const int at = std::max(focusedIndex(), 0);
    focus_ =
        Ref<Selectable>(controls_[static_cast<std::size_t>((at + by + count) % count)].selectable);
}

void FocusNavigator::scrollIntoView(const std::vector<CanvasLayout>& layouts) const {
    const int at = focusedIndex();
    if (at < 0) return;
    const Control& c = controls_[static_cast<std::size_t>(at)];
    for (Object* o = c.selectable->object().parent(); o; o = o->parent()) {
        auto* sv = o->get<ScrollView>();
        if (!sv || !sv->enabled() || !sv->viewport()) continue;
        const UiNode* view = nullptr;
        for (const CanvasLayout& l : layouts)
            if (!view) view = l.find(&sv->viewport()->object());
        if (!view) return;
        const glm::vec4 v = view->screenBounds();
        const glm::vec4 b = c.node->screenBounds();
        const float ppu = std::max(view->pixelsPerUnit, 1e-4f);
        if (b.y + b.w > v.y + v.w)
            sv->setScrollOffset(sv->scrollOffset() - (b.y + b.w - v.y - v.w) / ppu);
        else if (b.y < v.y)
            sv->setScrollOffset(sv->scrollOffset() + (v.y - b.y) / ppu);
        return;
    }
}

void FocusNavigator::update(const std::vector<CanvasLayout>& layouts, const Input& in) {
    gather(layouts);
    if (in.pointerPressed()) visible_ = false;
    if (clickShortcut(in.keysPressed())) return;
    FocusScope* scope = scope_.get();
    if (!scope || controls_.empty()) {
        focus_ = {};
        return;
    }
    if (scope->refocus) {
        scope->refocus = false;
        moved_ = false;
    }
    // Until the player moves it, the focus follows the main action, which may show a few
    // frames after its panel (a list filled when it opens, buttons a result screen reveals).
    if (!moved_ || focusedIndex() < 0) focus_ = Ref<Selectable>(mainAction());
    if (pressed_) {
        pressed_ = false;
        scrollIntoView(layouts);
    }
    const KeySet keys = in.keysPressed() & ~scope->ownKeys;
    if (has(keys, Key::Enter) || has(keys, Key::Action)) {
        visible_ = true;
        if (Selectable* s = focus_.get()) s->submit();
        pressed_ = true;
        return;
    }
    const bool moving = has(keys, Key::Up) || has(keys, Key::Down) || has(keys, Key::Left) ||
                        has(keys, Key::Right) || has(keys, Key::Tab) || has(keys, Key::TabBack);
    if (!moving) return;
    // The first key only shows where the focus is.
    if (!visible_) {
        visible_ = true;
        return;
    }
    moved_ = true;
    Selectable* s = focus_.get();
    if (has(keys, Key::Tab)) cycle(1);
    if (has(keys, Key::TabBack)) cycle(-1);
    if (has(keys, Key::Up)) move({0.0f, 1.0f});
    if (has(keys, Key::Down)) move({0.0f, -1.0f});
    if (has(keys, Key::Left) && !(s && s->step(-1))) move({-1.0f, 0.0f});
    if (has(keys, Key::Right) && !(s && s->step(1))) move({1.0f, 0.0f});
    scrollIntoView(layouts);
}

void FocusNavigator::draw(OverlayBuilder& out, const std::vector<CanvasLayout>& layouts,
                          float time) const {
    const Selectable* s = focus_.get();
    if (!visible_ || !s) return;
    const UiNode* node = nullptr;
    for (const CanvasLayout& l : layouts)
        if (!node) node = l.find(&s->object());
    if (!node) return;
    const float ppu = node->pixelsPerUnit;
    const glm::vec4 b = node->screenBounds();
    const float gap = kGap * ppu, w = kWidth * ppu;
    // Clear of the control by `gap`, so its own edge still shows.
    const glm::vec2 lo = glm::vec2(b.x, b.y) - (gap + w);
    const glm::vec2 hi = glm::vec2(b.x + b.z, b.y + b.w) + (gap + w);
    const float pulse = 0.5f + 0.5f * std::sin(time * kPulse * 6.2831853f);
    glm::vec4 color = glm::mix(kDim, kBright, pulse);
    color.a *= node->alpha;
    out.setImage(nullptr);
    out.setClip(node->clip);
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    auto bar = [&](glm::vec2 a, glm::vec2 c) {
        const glm::vec2 corners[4] = {a, {c.x, a.y}, c, {a.x, c.y}};
        out.quad(corners, uvs, color);
    };
    bar(lo, {hi.x, lo.y + w});
    bar({lo.x, hi.y - w}, hi);
    bar({lo.x, lo.y + w}, {lo.x + w, hi.y - w});
    bar({hi.x - w, lo.y + w}, {hi.x, hi.y - w});
}

}  // namespace engine
