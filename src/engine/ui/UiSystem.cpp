// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OverlayBuilder.h"
#include "engine/ui/RadialFill.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Canvas units a press may travel before a scroll view around the control takes it over.
constexpr float kDragThreshold = 24.0f;

// Compares by identity, so registering the same object again leaves its place in the list
// unchanged.
template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
    for (const auto& r : list)
        if (r.get() == &item) return;
    list.push_back(Ref<T>(item));
}

template <class T>
void dropInactive(std::vector<Ref<T>>& list) {
    // Empty references go as well as disabled targets, so an object that is enabled again has to
    // be added again.
    std::erase_if(list, [](const Ref<T>& r) { return !r || !r->isActiveAndEnabled(); });
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : EngineService(engine) {
    // The stored setting takes the same path as a later change, so it is snapped too.
    setInterfaceScale(engine.settings().getFloat(kInterfaceScaleSetting, 1.0f));
}

float UiSystem::snapInterfaceScale(float scale) {
    // A hand-edited or foreign value lands on a step the layouts were checked at.
    if (!std::isfinite(scale)) return 1.0f;
    // Steps are quarters: 1.3 becomes 5.2, rounds to 5 and gives 1.25. The clamp leaves 1, 1.25
    // and 1.5 as the possible results.
    return std::round(std::clamp(scale, 1.0f, 1.5f) * 4.0f) / 4.0f;
}

void UiSystem::setInterfaceScale(float scale) {
    interfaceScale_ = snapInterfaceScale(scale);
}

UiSystem::~UiSystem() = default;

void UiSystem::addCanvas(Canvas& canvas) {
    addOnce(canvases_, canvas);
}
void UiSystem::addAnimator(Animator& animator) {
    addOnce(animators_, animator);
}
void UiSystem::addPlayer(AnimationPlayer& player) {
    addOnce(players_, player);
}

FontLibrary& UiSystem::fonts() {
    // Created on first use; appendOverlay tests the pointer itself so that a frame without text or
    // plain colour need not create it.
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
    return *fonts_;
}

const Sprite& UiSystem::sprite(SpriteShape shape) {
    auto it = sprites_.find(shape);
    if (it == sprites_.end()) it = sprites_.emplace(shape, SpriteArt::make(shape)).first;
    return it->second;
}

void UiSystem::relayout(glm::vec2 screen) {
    dropInactive(canvases_);
    std::vector<Canvas*> order;
    for (const auto& c : canvases_) order.push_back(c.get());
    // A stable sort keeps canvases of equal order as they were registered. Drawing walks this
    // order forwards and pick() walks it backwards, so the two agree on what is on top.
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() < b->sortOrder();
    });
    // Layouts are rebuilt in place, so node pointers obtained before a relayout must not be used
    // after it.
    layouts_.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        layouts_[i].build(*order[i], screen, interfaceScale_);
}

const std::vector<CanvasLayout>& UiSystem::layouts() {
    relayout(engine().input().screenSize());
    return layouts_;
}

std::vector<glm::vec4> UiSystem::lastControlBounds() const {
    std::vector<glm::vec4> bounds;
    // Only the nodes' own values: their objects may have gone since.
    for (const auto& l : layouts_)
        for (const UiNode& node : l.nodes())
            if (node.selectable) bounds.push_back(node.screenBounds());
    return bounds;
}

const UiNode* UiSystem::nodeOf(const Object& object) {
    relayout(engine().input().screenSize());
    return laidOut(object);
}

// Searches the layouts as last built, without a relayout, so nodes already held by the caller stay
// valid.
const UiNode* UiSystem::laidOut(const Object& object) const {
    for (const auto& l : layouts_)
        if (const UiNode* n = l.find(&object)) return n;
    return nullptr;
}

// Visits nodes in the reverse of drawing order, so the first one that accepts the point is the
// top-most.
UiSystem::Hit UiSystem::pick(glm::vec2 screen) const {
    for (auto l = layouts_.rbegin(); l != layouts_.rend(); ++l) {
        const auto& nodes = l->nodes();
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            if (!n->blocksRaycasts) continue;
            const Object& o = *n->object;
            bool target = false;
            // An element can be hit through an enabled graphic that is a raycast target or through
            // any enabled control, even one with no graphic.
            for (std::size_t i = 0; i < o.componentCount() && !target; ++i) {
                const Component& c = o.component(i);
                if (!c.enabled()) continue;
                if (auto* g = Object::as<Graphic>(&c)) target = g->raycastTarget();
                if (Object::as<Selectable>(&c)) target = true;
            }
            if (!target || !n->contains(screen)) continue;
            // The top-most element takes the press for the nearest control around it.
            Hit hit;
            hit.node = &*n;
            bool controlFound = false;
            for (Object* a = n->object; a; a = a->parent()) {
                auto* s = a->get<Selectable>();
                if (!controlFound && s && s->enabled()) {
                    // A switched-off control takes the press and does nothing with it.
                    controlFound = true;
                    const UiNode* sn = l->find(a);
                    if (s->interactable() && sn && sn->interactable) hit.selectable = s;
                }
                // The nearest enabled scroll view ends the climb, so a control outside it is not
                // pressed through it. A control on the same object was already considered above.
                if (auto* sv = a->get<ScrollView>(); sv && sv->enabled()) {
                    hit.scroll = sv;
                    break;
                }
                // The canvas's first node bounds the climb, keeping it inside this layout.
                if (a == nodes.front().object) break;
            }
            // Returned even with neither control nor scroll view, so a plain raycast target still
            // shields what lies beneath it.
            return hit;
        }
    }
    return {};
}

void UiSystem::handlePointer() {
    const Input& in = engine().input();
    const glm::vec2 p = in.pointerPosition();
    // A new press is tested first, so the frame it arrives in only begins it; dragging starts with
    // a later frame.
    if (in.pointerPressed())
        pressBegin(p);
    else if (press_.active && in.pointerHeld())
        pressHeld(p, engine().time().unscaledDeltaTime);
    else if (press_.active && !in.pointerHeld())
        pressEnd(p);
    if (in.wheel() != 0.0f) {
        if (ScrollView* sv = pick(p).scroll) sv->wheel(in.wheel());
    }
}

void UiSystem::pressBegin(glm::vec2 p) {
    press_ = {};
    Hit hit = pick(p);
    if (!hit.selectable && !hit.scroll) return;
    press_.active = true;
    press_.selectable = Ref<Selectable>(hit.selectable);
    press_.scroll = Ref<ScrollView>(hit.scroll);
    press_.start = p;
    // Kept for the whole press, so the threshold and all drag positions use one scale even if the
    // layout changes meanwhile.
    press_.pixelsPerUnit = hit.node->pixelsPerUnit;
    if (hit.selectable) {
        if (const UiNode* node = laidOut(hit.selectable->object()))
            hit.selectable->pointerDown(*node, p);
    } else {
        // With no control to click there is nothing to wait for, so dragging starts without the
        // threshold.
        hit.scroll->beginDrag(p.y / press_.pixelsPerUnit);
        press_.scrolling = true;
    }
}

void UiSystem::pressHeld(glm::vec2 p, float realDeltaTime) {
    Selectable* s = press_.selectable.get();
    ScrollView* sv = press_.scroll.get();
    const float ppu = press_.pixelsPerUnit;
    const UiNode* node = s ? laidOut(s->object()) : nullptr;
    if (press_.scrolling) {
        if (sv) sv->drag(p.y / ppu, realDeltaTime);
    } else if (!s || !node) {
        // The control went away under the finger.
        if (s) s->pointerCancel();
        press_ = {};
    } else if (sv && s->passesDragToScroll() &&
               glm::length(p - press_.start) > kDragThreshold * ppu) {
        // At 2 pixels per unit this point is reached after more than 48 pixels of travel. The
        // control is cancelled first, and pressEnd then takes the scrolling path, so the release
        // cannot click it.
        s->pointerCancel();
        // The drag begins at the original press point, so the distance spent crossing the
        // threshold is part of it.
        sv->beginDrag(press_.start.y / ppu);
        sv->drag(p.y / ppu, realDeltaTime);
        press_.scrolling = true;
    } else {
        s->pointerDrag(*node, p);
    }
}

void UiSystem::pressEnd(glm::vec2 p) {
    // The press is copied and cleared before any control is called, so handlers run with no press
    // active.
    Press done = press_;
    press_ = {};
    if (done.scrolling) {
        if (ScrollView* sv = done.scroll.get()) sv->endDrag();
        return;
    }
    Selectable* s = done.selectable.get();
    if (!s) return;
    const UiNode* node = laidOut(s->object());
    if (!node) {
        s->pointerCancel();
        return;
    }
    // A click needs the release over the same control, still top-most there.
    const bool inside = pick(p).selectable == s;
    s->pointerUp(*node, p, inside);
}

void UiSystem::updateControls(float realDeltaTime) {
    for (const auto& l : layouts_) {
        for (const auto& n : l.nodes())
            if (n.selectable) n.selectable->updateVisual(realDeltaTime);
        for (ScrollView* sv : l.scrollViews()) {
            // Both parts need a node in this layout; a scroll view lacking either is not updated
            // this frame.
            const UiNode* viewport = sv->viewport() ? l.find(&sv->viewport()->object()) : nullptr;
            const UiNode* content = sv->content() ? l.find(&sv->content()->object()) : nullptr;
            if (viewport && content)
                sv->update(realDeltaTime, viewport->size().y, content->size().y);
        }
    }
}

void UiSystem::updateAnimations() {
    const Time& t = engine().time();
    // Index loops over the count at the start: events may enable more animators.
    const std::size_t animators = animators_.size();
    for (std::size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled())
            a->update(a->unscaledTime() ? t.unscaledDeltaTime : t.deltaTime);
    }
    const std::size_t players = players_.size();
    for (std::size_t i = 0; i < players; ++i) {
        AnimationPlayer* p = players_[i].get();
        if (p && p->isActiveAndEnabled())
            p->update(p->unscaledTime() ? t.unscaledDeltaTime : t.deltaTime);
    }
    // Dropping waits until both loops are done, because erasing earlier would shift entries under
    // the indexes.
    dropInactive(animators_);
    dropInactive(players_);
}

// The order matters: picking needs a current layout, and updateControls follows the control
// pointers held in the nodes, so each step that may run handlers is followed by a relayout before
// they are used.
void UiSystem::frameBegin() {
    const Input& in = engine().input();
    relayout(in.screenSize());
    // Read before handlePointer, which clears press_.active on the release that may run a click
    // handler.
    const bool handlersMayRun = in.pointerPressed() || press_.active || in.wheel() != 0.0f;
    handlePointer();
    // A handler may have removed or added elements: the old layout can point at freed ones.
    if (handlersMayRun) relayout(in.screenSize());
    focus_.update(layouts_, in);
    // A key press may have run a handler through the focus, so the nodes are refreshed here too.
    if (in.keysPressed().any()) relayout(in.screenSize());
    updateControls(engine().time().unscaledDeltaTime);
    updateAnimations();
}

void UiSystem::appendOverlay(OverlayDrawList& list, glm::vec2 screenSize) {
    if (fonts_) fonts_->beginFrame();
    // Laid out again because animations ran after the last layout in frameBegin and may have moved
    // elements.
    relayout(screenSize);
    OverlayBuilder out(list);
    // Later canvases and nodes are drawn over earlier ones; the focus and then the busy indicator
    // go on top of them all.
    for (const auto& l : layouts_) {
        for (const auto& n : l.nodes()) {
            out.setClip(n.clip);
            const Object& o = *n.object;
            for (std::size_t i = 0; i < o.componentCount(); ++i) {
                const auto* g = Object::as<Graphic>(&o.component(i));
                if (g && g->enabled()) g->draw(out, n, *this);
            }
        }
    }
    focus_.draw(out, layouts_, static_cast<float>(engine().time().realtimeSinceStartup));
    if (busy_) drawBusyIndicator(out, screenSize);
}

void UiSystem::drawBusyIndicator(OverlayBuilder& out, glm::vec2 screen) {
    // Sizes are given for a 1080 by 1920 screen and scaled by the tighter side: 540 by 1920 gives
    // 0.5, so the disc radius is 39 pixels.
    const float ppu = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
    const float t = static_cast<float>(engine().time().realtimeSinceStartup);
    // A clip of zero width means none, which removes the one left by the last node drawn.
    out.setClip(glm::vec4(0.0f));
    // A dark disc keeps the white arc visible over any frame.
    const Sprite& disc = sprite(SpriteShape::Circle);
    out.setImage(disc.image);
    const glm::vec2 c = screen * 0.5f;
    const float r = 78.0f * ppu;
    const glm::vec2 corners[4] = {c + glm::vec2(-r, -r), c + glm::vec2(r, -r), c + glm::vec2(r, r),
                                  c + glm::vec2(-r, r)};
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    out.quad(corners, uvs, glm::vec4(0.0f, 0.0f, 0.0f, 0.65f));
    // The arc turns clockwise and breathes between a quarter and most of a turn.
    const Sprite& ring = sprite(SpriteShape::Ring);
    out.setImage(ring.image);
    // This is 1.1 turns a second; the minus sign makes it clockwise, as y points up.
    const float angle = -t * 2.0f * 3.14159265f * 1.1f;
    const float size = 52.0f * ppu;
    glm::mat3 m(1.0f);
    // The columns are the turned x axis, the turned y axis and the centre, so the square from -1
    // to 1 lands on the screen centre with a half side of size pixels.
    m[0] = glm::vec3(std::cos(angle) * size, std::sin(angle) * size, 0.0f);
    m[1] = glm::vec3(-std::sin(angle) * size, std::cos(angle) * size, 0.0f);
    m[2] = glm::vec3(c, 1.0f);
    // The filled part swings between 0.15 and 0.75 of a turn, about every 2.4 seconds, so it never
    // vanishes or closes.
    const float amount = 0.45f + 0.3f * std::sin(t * 2.6f);
    drawRadialFill(out, m, {-1.0f, -1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f},
                   glm::vec4(1.0f), amount, 2, true);
}

}  // namespace engine
