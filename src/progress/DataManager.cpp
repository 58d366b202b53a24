// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/DataManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "progress/PlayerDataFile.h"

namespace game {

// Keeps the live player record and moves it between memory and two stores: the save file and the
// stored settings. The first store to wake becomes the instance, loads the file and settles gems
// still owed. Save refuses to run on another store, so the instance must be set first. OweGems
// notes a debt in the settings, and PayOwed carries it into the save file, using the recorded
// balance to tell whether that already happened.
engine::Ref<DataManager> DataManager::instance;

void DataManager::awake() {
    // A second store stays inert while the first lives.
    if (instance) return;
    instance = engine::Ref<DataManager>(*this);
    Load();
    // Gems a stop came between owing and paying are paid now, before anything else saves.
    if (settings().hasKey(kOwedGems)) {
        // Read before PayOwed, which deletes the key when it succeeds. If it fails, the debt stays
        // for a later call.
        const int owed = settings().getInt(kOwedGems);
        if (PayOwed()) engine::Log::info("DataManager: settled ", owed, " gems owed before a stop");
    }
}

void DataManager::onFocusChanged(bool focused) {
    // Save would refuse an inert store anyway, but would log a warning on each focus change.
    if (!focused && instance.get() == this) Save();
}

void DataManager::onQuit() {
    if (instance.get() == this) Save();
}

std::filesystem::path DataManager::savePath() const {
    return saveFileIn(engine().folders().dataDir);
}

std::filesystem::path DataManager::saveFileIn(const std::filesystem::path& folder) {
    // Without this check an empty folder would give "/playerData.dat", a path at the file system's
    // root.
    if (folder.empty()) return {};
    return std::filesystem::path(folder.string() + "/playerData.dat");
}

void DataManager::Load() {
    auto path = savePath();
    if (path.empty()) {
        engine::Log::warning("DataManager: no data folder; progress will not be saved");
        playerData = PlayerData{};
        return;
    }
    auto result = PlayerDataFile::load(path);
    playerData = std::move(result.data);
    switch (result.status) {
        case PlayerDataFile::Status::Loaded:
            engine::Log::info("DataManager: loaded ", path.string());
            break;
        case PlayerDataFile::Status::Missing:
            engine::Log::info("DataManager: no save at ", path.string(), "; new player record");
            break;
        case PlayerDataFile::Status::Unreadable:
        case PlayerDataFile::Status::Corrupt: {
            std::string error;
            // Moving the file away frees its name, so the next Save does not write over what may
            // still be recoverable.
            auto aside = engine::files::moveAside(path, &error);
            if (aside) {
                engine::Log::warning("DataManager: cannot read ", path.string(), " (", result.error,
                                     "); kept it as ", aside->string(),
                                     " and started a new player record");
            } else {
                engine::Log::warning("DataManager: cannot read ", path.string(), " (", result.error,
                                     ") and cannot move it aside (", error,
                                     "); started a new player record");
            }
            break;
        }
    }
}

bool DataManager::Save() {
    // An inert store never loaded the file; its blank record must not replace it.
    if (instance.get() != this) {
        engine::Log::warning("DataManager: Save on a store that is not the live instance");
        return false;
    }
    auto path = savePath();
    if (path.empty()) return false;
    std::string error;
    // The folder may not exist yet. The write is skipped when it cannot be created, so the error
    // logged belongs to the step that failed.
    bool saved = engine::files::createDirectories(path.parent_path(), &error) &&
                 PlayerDataFile::save(path, playerData, &error);
    if (saved) {
        if (saveFailing_) engine::Log::info("DataManager: saving works again");
        saveFailing_ = false;
        return true;
    }
    if (!saveFailing_) {
        engine::Log::warning("DataManager: cannot save the player record (", error,
                             "); the previous save is kept");
    }
    saveFailing_ = true;
    return false;
}

bool DataManager::SaveOrUndo(const PlayerData& before) {
    if (Save()) return true;
    playerData = before;
    return false;
}

void DataManager::OweGems(int amount) {
    if (amount == 0) return;
    // Debts add up: a second call before payment raises the amount, and the balance below is
    // worked out again from the total.
    const int owed = PlayerData::heldSum(settings().getInt(kOwedGems, 0), amount);
    settings().setInt(kOwedGems, owed);
    settings().setInt(kOwedBalance, PlayerData::heldSum(playerData.Gems, owed));
}

bool DataManager::PayOwed() {
    engine::Settings& s = settings();
    if (!s.hasKey(kOwedGems)) return true;
    // If heldSum simply adds, 100 gems and 30 owed record a balance of 130. A file loaded with 130
    // was already paid, while one with 100 still needs the payment.
    const bool paid = s.hasKey(kOwedBalance) && playerData.Gems == s.getInt(kOwedBalance);
    if (!paid) {
        const int balance = PlayerData::heldSum(playerData.Gems, s.getInt(kOwedGems));
        // The balance to look for after a stop must be the one this save writes.
        if (s.getInt(kOwedBalance) != balance) {
            // Gems may have changed since the debt was noted. The new balance must be on disk
            // before the save file, or a stop between the two would have the debt paid twice.
            s.setInt(kOwedBalance, balance);
            if (!s.save()) return false;
        }
        const PlayerData before = playerData;
        playerData.Gems = balance;
        // On failure the gems go back to their old count and both keys stay, so the payment can be
        // tried again.
        if (!SaveOrUndo(before)) return false;
    }
    s.deleteKey(kOwedGems);
    s.deleteKey(kOwedBalance);
    // Should this fail, the next start finds the balance paid and only clears the debt.
    s.save();
    return true;
}

}  // namespace game
