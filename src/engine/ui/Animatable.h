// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace engine {

// A component whose named numeric properties animation clips can key (a fill amount, a
// slider value, a behaviour's own tuning value).
class Animatable {
public:
    virtual ~Animatable() = default;
    // Sets the property; false when this component has no such property.
    virtual bool setAnimatedValue(std::string_view property, float value) = 0;
};

}  // namespace engine
