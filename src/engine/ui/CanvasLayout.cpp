// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/CanvasLayout.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// The object's rotation and scale as seen on the screen plane, placed at `at`.
glm::mat3 placement(const Object& o, glm::vec2 at, float extraScale) {
    glm::mat3 r = glm::mat3_cast(o.localRotation());
    glm::vec3 s = o.localScale() * extraScale;
    glm::mat3 m(1.0f);
    // The columns are the rotated x and y axes without their z part, so a 60 degree turn about y
    // narrows the element to 0.5 of its width.
    m[0] = glm::vec3(r[0][0] * s.x, r[0][1] * s.x, 0.0f);
    m[1] = glm::vec3(r[1][0] * s.y, r[1][1] * s.y, 0.0f);
    m[2] = glm::vec3(at, 1.0f);
    return m;
}

glm::vec4 intersect(glm::vec4 a, glm::vec4 b) {
    // A width of zero or less in `a` stands for no clip yet, so `b` is taken whole.
    if (a.z <= 0.0f) return b;
    glm::vec2 lo = glm::max(glm::vec2(a), glm::vec2(b));
    // Rectangles are corner plus size: (0, 0, 100, 100) and (80, 0, 50, 100) meet in (80, 0, 20,
    // 100).
    glm::vec2 hi = glm::min(glm::vec2(a) + glm::vec2(a.z, a.w), glm::vec2(b) + glm::vec2(b.z, b.w));
    // An empty overlap still clips everything: keep a tiny positive width.
    glm::vec2 size = glm::max(hi - lo, glm::vec2(0.0f));
    if (size.x <= 0.0f || size.y <= 0.0f) return glm::vec4(lo, 1e-6f, 0.0f);
    return glm::vec4(lo, size);
}

// How far an element that asks to fit shrinks (with all inside it) so that it keeps its
// margin inside a parent of `parentSize` and, stretched, still has its minimum size: per
// axis its size at shrink k is span * parentSize / k + delta.
float fitScale(const RectTransform& rect, glm::vec2 parentSize) {
    float k = 1.0f;
    const glm::vec2 span = rect.anchorMax() - rect.anchorMin();
    const glm::vec2 delta = rect.sizeDelta();
    const float margin = rect.fitMargin();
    for (int i = 0; i < 2; ++i) {
        const float p = parentSize[i];
        if (p <= 0.0f) continue;
        if (span[i] < 1.0f && delta[i] + 2.0f * margin > 0.0f)
            k = std::min(k, (1.0f - span[i]) * p / (delta[i] + 2.0f * margin));
        const float least = rect.minimumSize()[i];
        if (span[i] > 0.0f && least > delta[i]) k = std::min(k, span[i] * p / (least - delta[i]));
    }
    return std::max(k, 0.05f);
}

// The parent's rectangle as a child that asks to fit sees it: centred on the parent, and
// 1 / k times as large in units that are k times as large.
UiNode fittedRoom(const UiNode& parent, float k) {
    UiNode room = parent;
    glm::mat3 m(k);
    m[2] = glm::vec3((parent.min + parent.max) * 0.5f, 1.0f);
    room.toScreen = parent.toScreen * m;
    room.max = parent.size() / k * 0.5f;
    room.min = -room.max;
    room.pixelsPerUnit *= k;
    return room;
}

}  // namespace

void CanvasLayout::build(Canvas& canvas, glm::vec2 screen, float interfaceScale) {
    nodes_.clear();
    scrollViews_.clear();
    Object& root = canvas.object();
    UiNode n;
    n.object = &root;
    n.canvas = &canvas;
    n.selectable = root.get<Selectable>();
    n.pixelsPerUnit = canvas.scaleFactor(screen) * std::max(interfaceScale, 0.1f);
    n.toScreen = glm::mat3(n.pixelsPerUnit);
    n.toScreen[2] = glm::vec3(0.0f, 0.0f, 1.0f);
    n.max = screen / n.pixelsPerUnit;
    if (auto* group = root.get<CanvasGroup>()) {
        n.alpha = group->alpha();
        n.interactable = group->interactable();
        n.blocksRaycasts = group->blocksRaycasts();
    }
    nodes_.push_back(n);
    visit(n);
}

void CanvasLayout::visit(const UiNode& parent) {
    Object& o = *parent.object;
    if (auto* scroll = o.get<ScrollView>(); scroll && scroll->enabled())
        scrollViews_.push_back(scroll);
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        Object& c = o.child(i);
        // Nested canvases draw on their own.
        if (!c.activeInHierarchy() || c.get<Canvas>()) continue;
        const auto* rect = c.get<RectTransform>();
        const float k = rect && rect->fitMargin() >= 0.0f ? fitScale(*rect, parent.size()) : 1.0f;
        const UiNode room = k < 1.0f ? fittedRoom(parent, k) : parent;
        UiNode n = room;
        n.object = &c;
        n.selectable = c.get<Selectable>();
        const float press = n.selectable ? n.selectable->visualScale() : 1.0f;
        const glm::vec2 psize = room.size();
        // The grid sizes its own element, so it runs before that element is placed.
        if (auto* grid = c.get<GridLayout>(); grid && grid->enabled())
            grid->apply(rect ? rect->sizeIn(psize).x : psize.x);
        if (rect) {
            glm::vec2 size = rect->sizeIn(psize);
            if (rect->narrowMargin() >= 0.0f)
                size.x = std::min(size.x, std::max(psize.x - 2.0f * rect->narrowMargin(), 1.0f));
            const glm::vec2 anchor =
                room.min + glm::mix(rect->anchorMin(), rect->anchorMax(), rect->pivot()) * psize;
            n.toScreen = room.toScreen * placement(c, anchor + rect->anchoredPosition(), press);
            n.min = -rect->pivot() * size;
            n.max = (glm::vec2(1.0f) - rect->pivot()) * size;
        } else {
            // A plain object groups its children inside its parent's rectangle.
            n.toScreen = room.toScreen * placement(c, glm::vec2(c.localPosition()), press);
        }
        if (auto* group = c.get<CanvasGroup>()) {
            n.alpha *= group->alpha();
            n.interactable = n.interactable && group->interactable();
            n.blocksRaycasts = n.blocksRaycasts && group->blocksRaycasts();
        }
        if (auto* mask = c.get<RectMask>(); mask && mask->enabled())
            n.clip = intersect(parent.clip, n.screenBounds());
        nodes_.push_back(n);
        visit(n);
    }
}

const UiNode* CanvasLayout::find(const Object* object) const {
    auto it = std::find_if(nodes_.begin(), nodes_.end(),
                           [object](const UiNode& n) { return n.object == object; });
    return it == nodes_.end() ? nullptr : &*it;
}

}  // namespace engine
