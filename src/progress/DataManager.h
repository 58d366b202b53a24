#pragma once

#include <filesystem>

#include "engine/core/Behaviour.h"
#include "progress/PlayerData.h"

namespace game {

// Owns the one live player record: loads it from the save file at wake-up and writes
// it back whole whenever a caller asks.
class DataManager : public engine::Behaviour {
    ENGINE_COMPONENT(DataManager)
public:
    static engine::Ref<DataManager> instance;

    PlayerData playerData;

    void awake() override;
    // What the player earned so far reaches the file before the app may be gone.
    void onFocusChanged(bool focused) override;
    void onQuit() override;
    // Fills playerData from the save file, or with a new record when there is none or it
    // cannot be read; an unreadable file is moved aside, never overwritten.
    void Load();
    // Writes playerData to the save file; false when it was not written (logged, and the
    // old file kept).
    bool Save();
    // Save, or when it fails, playerData back to `before`: a change the player was shown
    // only once it is on disk.
    bool SaveOrUndo(const PlayerData& before);

    // The data folder followed by "/playerData.dat"; empty when there is no data folder.
    std::filesystem::path savePath() const;
    // The save file in the data folder `folder`; empty when `folder` is.
    static std::filesystem::path saveFileIn(const std::filesystem::path& folder);

private:
    // Repeated failures of the same kind are logged only once.
    bool saveFailing_ = false;
};

}  // namespace game
