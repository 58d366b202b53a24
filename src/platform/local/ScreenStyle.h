// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {

class Object;
class RectTransform;
class UiImage;
class UiSystem;

// The look that the local platform screens share, in the game's neon colours; they are
// built below the game and cannot reach its interface kit.
namespace screen_style {

inline constexpr glm::vec4 kBackdrop{0.04f, 0.03f, 0.1f, 0.97f};
inline constexpr glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.07f};
inline constexpr glm::vec4 kAccent{0.2f, 0.95f, 1.0f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f};

// The column that a scrolling list's rows stack in, top down, one `rowSize` cell each.
RectTransform& listContent(Object& viewport, glm::vec2 rowSize, float spacing);
// One row's plate in that column; the grid places it.
UiImage& rowPlate(Object& content, const std::string& name, glm::vec2 rowSize, UiSystem& ui);

}  // namespace screen_style

}  // namespace engine
