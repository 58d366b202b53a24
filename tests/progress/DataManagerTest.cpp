// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include "SaveFixtures.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/HostileFiles.h"
#include "progress/DataManager.h"
#include "progress/PlayerDataFile.h"
#include "support/FullDisk.h"

using game::DataManager;
using game::PlayerData;
using namespace savefixtures;

namespace {

namespace fs = std::filesystem;

// Collects warning lines while it lives.
class Warnings {
public:
    // The sink captures this object, so it must stay in place while it is registered. A second
    // collector would replace the first one's sink, so tests keep one alive at a time.
    Warnings() {
        engine::Log::setSink([this](engine::Log::Level level, std::string_view line) {
            // The line arrives as a view, so its text is copied into a string that outlives the
            // call.
            if (level == engine::Log::Level::Warning) lines.emplace_back(line);
        });
    }
    // Without this the log would go on calling into a destroyed object.
    ~Warnings() { engine::Log::setSink({}); }
    std::vector<std::string> lines;
};

// One start of the app: an engine on `dataDir` whose first scene holds a store.
struct App {
    // The scene is loaded inside the constructor, so the store has registered and read its file by
    // the time a test touches data(). Destroying the App stands for closing the game, and a second
    // one on the same folder for a restart.
    explicit App(const fs::path& dataDir) : engine(config(dataDir)) {
        engine.registerScene(
            0, "Menu", [](engine::Scene& s) { s.create("GameController").add<DataManager>(); });
        engine.loadSceneNow(0);
    }
    // Static because it runs in the initializer list, before the engine member exists.
    static engine::EngineConfig config(const fs::path& dataDir) {
        engine::EngineConfig c;
        c.folders.dataDir = dataDir;
        return c;
    }
    // Looks the store up on each call, so it gives the record of whichever store is registered and
    // needs one to be alive.
    PlayerData& data() { return DataManager::instance->playerData; }
    engine::Engine engine;
};

TEST(DataManager, FirstStartGivesANewRecordAndWritesNothingUntilSaved) {
    TempDir dir;
    // A folder that does not exist yet, so the save at the end has to create it.
    auto folder = dir.path() / "ruvelta";
    App app(folder);
    ASSERT_TRUE(DataManager::instance);
    EXPECT_EQ(app.data(), PlayerData{});
    EXPECT_EQ(app.data().selectedCar, "Default Car");
    EXPECT_EQ(DataManager::instance->savePath(), fs::path(folder.string() + "/playerData.dat"));
    EXPECT_FALSE(engine::files::exists(DataManager::instance->savePath()));

    // The first save creates the data folder as well.
    DataManager::instance->Save();
    // Compared byte for byte: a change in how a blank record is written fails here even if it
    // still loads.
    EXPECT_EQ(engine::files::readFile(DataManager::instance->savePath()), fixture("new.dat"));
}

TEST(DataManager, ProgressSurvivesARestartOnlyWhenSaved) {
    TempDir dir;
    {
        // The block's end closes the first app before the second one opens the same folder.
        App app(dir.path());
        auto& data = app.data();
        for (int hits : {0, 3, 5}) data.levelHits.push_back(hits);
        data.unlockedLevel = 4;
        data.purchasedCars.push_back("Bus");
        data.selectedCar = "Bus";
        DataManager::instance->Save();
        // Index 1 goes from 3 to 1, so the hits 0, 3, 5 become 0, 1, 5. The second save has to
        // replace the first for the restart to show that.
        data.levelHits.set(1, 1);
        data.unlockedLevel = 41;
        DataManager::instance->Save();
        // Gems picked up after the last save are lost with the app.
        data.Gems += 25;
    }
    App restarted(dir.path());
    EXPECT_EQ(restarted.data().levelHits.items(), (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(restarted.data().unlockedLevel, 41);
    EXPECT_EQ(restarted.data().purchasedCars.items(), std::vector<std::string>{"Bus"});
    EXPECT_EQ(restarted.data().selectedCar, "Bus");
    EXPECT_EQ(restarted.data().Gems, 0);
}

TEST(DataManager, LoadsFilesOfTheStandardFormatter) {
    TempDir dir;
    auto bytes = fixture("foreign.dat");
    ASSERT_TRUE(
        engine::files::writeFileAtomic(dir.path() / "playerData.dat", bytes.data(), bytes.size()));
    App app(dir.path());
    // The whole record is compared, so one field read wrongly from the fixture is enough to fail.
    EXPECT_EQ(app.data(), full());
}

TEST(DataManager, AnUnreadableSaveIsKeptAsideAndANewRecordUsed) {
    TempDir dir;
    auto path = dir.path() / "playerData.dat";
    auto bytes = fixture("full.dat");
    // A single missing last byte makes the file unreadable. The store must not keep the fields
    // that could still be read before the cut.
    bytes.resize(bytes.size() - 1);
    ASSERT_TRUE(engine::files::writeFileAtomic(path, bytes.data(), bytes.size()));

    // Set up before the App, since the warning is logged while the scene loads.
    Warnings warnings;
    App app(dir.path());
    EXPECT_EQ(app.data(), PlayerData{});
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("playerData.dat.corrupt"), std::string::npos);
    EXPECT_EQ(engine::files::readFile(dir.path() / "playerData.dat.corrupt"), bytes);

    app.data().Gems = 10;
    DataManager::instance->Save();
    // Saving the new record writes to the usual path and leaves the copy as it was.
    EXPECT_EQ(engine::files::readFile(dir.path() / "playerData.dat.corrupt"), bytes);
    EXPECT_EQ(game::PlayerDataFile::load(path).data.Gems, 10);
}

// What a hostile user leaves in place of the save never blocks or stalls the start and is
// kept aside, after any earlier copy, while a new record is used and saved.
TEST(DataManager, AnythingButASaveInItsPlaceIsMovedAsideWithoutBeingRead) {
    TempDir dir;
    const auto path = dir.path() / "playerData.dat";
    // Takes the first aside name, so the loop can show that an existing copy is never overwritten.
    ASSERT_TRUE(engine::files::writeFileAtomic(dir.path() / "playerData.dat.corrupt", "earlier"));
    // Counts the earlier copy, so the first hostile entry must land in the name ending in
    // .corrupt.2, the next in .corrupt.3 and so on.
    std::size_t copies = 1;
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        makeHostile(path, kind);
        Warnings warnings;
        {
            App app(dir.path());
            EXPECT_EQ(app.data(), PlayerData{});
            ASSERT_EQ(warnings.lines.size(), 1u);
            // The count goes up inside this check, and the one on the number of copies below
            // relies on the new value.
            EXPECT_NE(warnings.lines[0].find(".corrupt." + std::to_string(++copies)),
                      std::string::npos)
                << warnings.lines[0];
            EXPECT_EQ(asideCopies(path).size(), copies);
            app.data().Gems = 5;
            DataManager::instance->Save();
        }
        EXPECT_EQ(game::PlayerDataFile::load(path).data.Gems, 5);
        // Frees the path for the next kind; the copies stay and keep adding up.
        fs::remove(path);
    }
    EXPECT_EQ(*engine::files::readText(dir.path() / "playerData.dat.corrupt"), "earlier");
}

TEST(DataManager, AFailedSaveIsLoggedOnceAndTheOldFileKept) {
    TempDir dir;
    App app(dir.path());
    app.data().Gems = 1;
    DataManager::instance->Save();
    auto path = DataManager::instance->savePath();
    auto saved = engine::files::readFile(path);

    Warnings warnings;
    app.data().Gems = 2;
    {
        // Writes fail only while this object lives, so the save after the block works again.
        FullDisk full;
        DataManager::instance->Save();
        DataManager::instance->Save();
    }
    // Two failed saves in a row give one line, so a game that saves often does not fill the log.
    EXPECT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(engine::files::readFile(path), saved);
    EXPECT_EQ(app.data().Gems, 2) << "the game goes on with its record";

    // A save that succeeds also rearms the warning, which is why the next failure brings the count
    // to 2.
    DataManager::instance->Save();
    EXPECT_EQ(game::PlayerDataFile::load(path).data.Gems, 2);
    app.data().Gems = 3;
    {
        FullDisk full;
        DataManager::instance->Save();
    }
    EXPECT_EQ(warnings.lines.size(), 2u) << "a new failure after a success is logged again";
    EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"playerData.dat"})
        << "a failed save leaves no temporary file";
}

TEST(DataManager, ASecondStoreStaysInertAndALaterOneReloads) {
    TempDir dir;
    App app(dir.path());
    app.data().Gems = 7;
    DataManager::instance->Save();
    // Left unsaved on purpose: 8 in memory, 7 in the file and 0 in the second store tell the three
    // records apart below.
    app.data().Gems = 8;
    DataManager* first = DataManager::instance.get();

    auto& second = app.engine.activeScene()->create("Another").add<DataManager>();
    // One frame gives the second store the chance to act, so its staying inert is not just a
    // matter of it never having run.
    engine::HeadlessLoop(app.engine).step(1);
    EXPECT_EQ(DataManager::instance.get(), first);
    EXPECT_EQ(second.playerData, PlayerData{});
    second.Save();
    // Neither the second store's 0 nor the first one's unsaved 8 may show up here.
    EXPECT_EQ(game::PlayerDataFile::load(first->savePath()).data.Gems, 7)
        << "the inert store's blank record never reaches the file";

    // Once the first is gone a new store registers and loads the file again, dropping
    // what was not saved.
    app.engine.destroyImmediate(first->object());
    // The inert store goes too, so the later one is the only store in the scene.
    app.engine.destroyImmediate(second.object());
    auto& later = app.engine.activeScene()->create("Later").add<DataManager>();
    EXPECT_EQ(DataManager::instance.get(), &later);
    EXPECT_EQ(later.playerData.Gems, 7);
}

}  // namespace
