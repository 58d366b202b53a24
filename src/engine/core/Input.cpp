#include "engine/core/Input.h"

namespace engine {

void Input::beginFrame(bool held, glm::vec2 position, float wheel, bool back, KeySet keys) {
    pressed_ = held && !held_;
    released_ = !held && held_;
    held_ = held;
    position_ = position;
    wheel_ = wheel;
    back_ = back;
    keys_ = keys;
}

}  // namespace engine
