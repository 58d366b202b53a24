// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

// The handlers of one control event (a click, a value change). Handlers bound in the scene
// stay for the control's life; handlers added at run time can be removed together.
// Scene-bound handlers that name a target behaviour follow it into template copies.
template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Scene-bound: calls the target's method registered under `method`.
    void bind(Ref<Behaviour> target, std::string method) {
        bound_.push_back(
            {std::move(target), [m = std::move(method)](Behaviour& b, Args...) { b.call(m); }});
    }
    // Scene-bound: calls `fn` with the target while the target lives.
    template <class T>
    void bind(Ref<T> target, std::function<void(T&, Args...)> fn) {
        bound_.push_back(
            {Ref<Behaviour>(target.get()), [fn = std::move(fn)](Behaviour& b, Args... args) {
                 fn(static_cast<T&>(b), args...);
             }});
    }
    // Scene-bound: a plain function (it cannot follow a template copy).
    void bind(Handler fn) { plain_.push_back(std::move(fn)); }

    // Run-time handler.
    void addListener(Handler fn) { listeners_.push_back(std::move(fn)); }
    // Removes every run-time handler; the scene-bound ones stay.
    void removeAllListeners() { listeners_.clear(); }

    std::size_t boundCount() const { return bound_.size() + plain_.size(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Calls the scene-bound handlers, then the run-time ones, in the order they were added.
    // Works on a copy: a handler may change this event or destroy its control.
    void invoke(Args... args) const {
        UiEvent copy = *this;
        for (const auto& b : copy.bound_)
            if (Behaviour* target = b.target.get()) b.call(*target, args...);
        for (const auto& fn : copy.plain_) fn(args...);
        for (const auto& fn : copy.listeners_) fn(args...);
    }

private:
    struct Bound {
        Ref<Behaviour> target;
        std::function<void(Behaviour&, Args...)> call;
    };
    std::vector<Bound> bound_;
    std::vector<Handler> plain_;
    std::vector<Handler> listeners_;
};

}  // namespace engine
