// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace engine {

// A value over time drawn through keys, straight between them and flat beyond the ends.
class Curve {
public:
    struct Key {
        float time;
        float value;
    };

    Curve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit Curve(std::vector<Key> keys);
    // From `from` at 0 to `to` at 1.
    static Curve linear(float from, float to) { return Curve({{0.0f, from}, {1.0f, to}}); }

    // The value at `time`; 0 for a curve without keys.
    float evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

}  // namespace engine
