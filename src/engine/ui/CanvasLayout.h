// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UiNode.h"

namespace engine {

class Canvas;
class Object;
class ScrollView;

// Lays out one canvas for a screen: every active element, parents before children and
// earlier siblings before later ones (the drawing order). `interfaceScale` enlarges every
// element on the screen (the canvas gets fewer units); an element that would no longer fit
// its parent and asks to fit shrinks back until it does.
class CanvasLayout {
public:
    void build(Canvas& canvas, glm::vec2 screen, float interfaceScale = 1.0f);

    const std::vector<UiNode>& nodes() const { return nodes_; }
    // The node of `object`, or nullptr when it is not laid out this frame.
    const UiNode* find(const Object* object) const;
    // Scroll views met on the way.
    const std::vector<ScrollView*>& scrollViews() const { return scrollViews_; }

private:
    void visit(const UiNode& parent);

    std::vector<UiNode> nodes_;
    std::vector<ScrollView*> scrollViews_;
};

}  // namespace engine
