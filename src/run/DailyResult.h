// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class TextLabel;
}  // namespace engine

namespace game {

// The day's board on the challenge's result screen: it records the run on the local board
// when the result screen opens, shows the day's best beside the best of the last seven
// days, and the line the player shares (copied on request). Hidden in a normal run.
class DailyResult : public engine::Behaviour {
    ENGINE_COMPONENT(DailyResult)
public:
    // The stored setting that keys the share line's check code, and its default.
    static constexpr const char* kCheckKeySetting = "DailyCheckKey";
    static constexpr const char* kDefaultCheckKey = "ruvelta-daily";
    // The board's file in the data folder.
    static constexpr const char* kBoardFile = "dailyBoard.json";

    DailyResult();

    engine::Ref<engine::Object> content;
    // The least room the result screen keeps while the board shows under its panel, so a
    // screen shrunk to fit a larger interface never lays the board over the panel's buttons.
    glm::vec2 screenWithBoard{0.0f};
    engine::Ref<engine::TextLabel> todayText;
    engine::Ref<engine::TextLabel> weekText;
    engine::Ref<engine::TextLabel> shareText;
    engine::Ref<engine::TextLabel> copyCaption;

    void onEnable() override;
    // Puts the share line on the clipboard.
    void CopyShareLine();

    const std::string& shareLine() const { return shareLine_; }

private:
    void showBoard();

    std::string shareLine_;
    bool recorded_ = false;
};

}  // namespace game
