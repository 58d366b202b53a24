// SPDX-License-Identifier: GPL-3.0-or-later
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

    // Stored settings (ints) of gems owed but maybe not yet in the save file: the amount, and
    // the balance the save file holds once they are paid.
    static constexpr const char* kOwedGems = "OwedGems";
    static constexpr const char* kOwedBalance = "OwedGemsBalance";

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

    // Owes `amount` more gems, noted in the stored settings without saving them: the caller's
    // next settings write records the debt together with whatever earned it. PayOwed then
    // pays it into the save file exactly once, even across a stop between the two files.
    void OweGems(int amount);
    // Pays what is owed and clears the debt; true when nothing is left owed. A save file
    // that already holds the owed balance was paid before a stop: only the debt goes.
    bool PayOwed();

    // The data folder followed by "/playerData.dat"; empty when there is no data folder.
    std::filesystem::path savePath() const;
    // The save file in the data folder `folder`; empty when `folder` is.
    static std::filesystem::path saveFileIn(const std::filesystem::path& folder);

private:
    // Repeated failures of the same kind are logged only once.
    bool saveFailing_ = false;
};

}  // namespace game
