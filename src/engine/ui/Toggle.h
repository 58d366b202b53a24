// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// An on/off control: each press released over it flips it. Its "on" graphic (any object,
// usually a child) is active exactly while it is on.
class Toggle : public Selectable {
    ENGINE_COMPONENT(Toggle)
public:
    Toggle() = default;
    Toggle(const Toggle&) = default;

    bool isOn() const { return on_; }
    // Value-changed handlers run when it changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void setOnGraphic(Ref<Object> graphic);

    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    void pointerUp(const UiNode& node, glm::vec2 position, bool inside) override;
    void submit() override;

private:
    void set(bool on, bool notify);

    bool on_ = false;
    Ref<Object> onGraphic_;
    UiEvent<bool> onValueChanged_;
};

}  // namespace engine
