// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioTags.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "music/BeatMap.h"
#include "progress/BeatBoard.h"
#include "run/BeatRoad.h"

namespace engine {
class Object;
class TextLabel;
class UiImage;
}  // namespace engine

namespace game {

class BeatAnalyser;

// The menu's way into a Beat Run: the built-in tracks and the player's folder, each with its
// length and tempo once analysed and its best run at the chosen difficulty. A press analyses
// the track (a ring shows how far) and starts its run; a track that will not play or has no
// beat to follow says so, and the player picks another. The menu is outside the run: opening
// it ends any Beat Run that was being played.
class BeatRunMenu : public engine::Behaviour {
    ENGINE_COMPONENT(BeatRunMenu)
public:
    // The stored difficulty, 0 easy to 2 hard.
    static constexpr const char* kDifficultySetting = "BeatRunDifficulty";
    // The player's tracks listed at most.
    static constexpr std::size_t kMaxTracks = 300;

    struct Track {
        std::filesystem::path path;
        std::string title;
        bool builtIn = false;
        // Empty until the track's bytes have been read.
        std::string key;
        // The stored or fresh map: its tempo and length show in the row.
        std::optional<BeatMap> map;
        engine::Ref<engine::Object> row;
    };

    // Scene data: the panel it opens, the row template (a button with "Title", "Info", "Best",
    // "Stars" holding "Star 1" to "Star 3" each with an inactive "Star", and a "Ring" with a filled
    // image), where rows go, the status line, and the three difficulty buttons' images.
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Object> TrackRow;
    engine::Ref<engine::Object> content;
    engine::Ref<engine::TextLabel> status;
    std::array<engine::Ref<engine::UiImage>, 3> difficultyButtons;
    glm::vec4 chosenColor{1.0f};
    glm::vec4 otherColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Bytes of the tracks read each frame while their keys are found.
    std::size_t keyBytesPerFrame = std::size_t{4} << 20;

    BeatRunMenu();
    // A copy takes the scene data, not the list or an analysis under way.
    BeatRunMenu(const BeatRunMenu& other);
    BeatRunMenu& operator=(const BeatRunMenu&) = delete;
    ~BeatRunMenu() override;

    void awake() override;
    void frameStep() override;

    // Opens the panel with the tracks listed afresh.
    void Open();
    void ChooseEasy() { choose(BeatRoad::Difficulty::Easy); }
    void ChooseNormal() { choose(BeatRoad::Difficulty::Normal); }
    void ChooseHard() { choose(BeatRoad::Difficulty::Hard); }
    // Analyses the listed track `index` and starts its run.
    void pick(std::size_t index);

    const std::vector<Track>& tracks() const { return tracks_; }
    BeatRoad::Difficulty difficulty() const { return difficulty_; }
    // The track being analysed, if any.
    std::optional<std::size_t> analysing() const { return analysing_; }

private:
    void choose(BeatRoad::Difficulty d);
    void build();
    void listTracks();
    void showRow(const Track& track) const;
    void readKeys();
    void watchAnalysis();
    void say(const std::string& text) const;
    engine::Routine start(std::size_t index);

    std::vector<Track> tracks_;
    BeatRoad::Difficulty difficulty_ = BeatRoad::Difficulty::Normal;
    std::unique_ptr<BeatBoard> board_;
    std::unique_ptr<BeatAnalyser> analyser_;
    std::optional<std::size_t> analysing_;
    // The track whose key is being read, and its reader and tags.
    std::size_t keying_ = 0;
    std::unique_ptr<BeatBoard::KeyReader> reader_;
    std::shared_ptr<engine::AudioTags::Request> tags_;
    bool starting_ = false;
};

}  // namespace game
