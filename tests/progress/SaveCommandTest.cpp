// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "SaveFixtures.h"
#include "engine/core/DataFolderLock.h"
#include "platform/HostileFiles.h"
#include "progress/PlayerDataFile.h"
#include "progress/SaveCommand.h"

using game::PlayerData;
using game::PlayerDataFile;
using game::runSaveCommand;
using namespace savefixtures;

namespace {

struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the command inside the test process with string streams in place of the console, so exit
// code, output and errors can be checked separately.
Outcome save(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome run;
    run.code = runSaveCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(SaveCommand, ShowRefusesWhatIsNoSaveWithoutWaitingOrReading) {
    TempDir dir;
    const auto file = dir.path() / "playerData.dat";
    for (Hostile kind : kHostileKinds) {
        SCOPED_TRACE(hostileName(kind));
        makeHostile(file, kind);
        Outcome run = save({"show", file.string()});
        // Every kind has to end the same way: exit code 1, nothing on the output stream and a
        // reason on the error stream. A script reading the output never sees half a record.
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("no readable record"), std::string::npos) << run.err;
        // Clears the path whatever was put there, since the next kind is created under the same
        // name.
        std::filesystem::remove_all(file);
    }
}

TEST(SaveCommand, ShowPrintsOneJsonLineInFieldOrder) {
    TempDir dir;
    auto file = (dir.path() / "playerData.dat").string();
    ASSERT_TRUE(PlayerDataFile::save(file, full()));
    Outcome run = save({"show", file});
    EXPECT_EQ(run.code, 0) << run.err;
    // The whole text is compared, so key order, the closing line break and the missing spaces are
    // part of the contract. Repeated cars stay repeated, and other scripts are printed as UTF-8
    // and not as escapes.
    EXPECT_EQ(run.out,
              "{\"currentLevel\":7,\"unlockedLevel\":41,\"HighestScore\":123456,\"Gems\":98765,"
              "\"InitialShield\":true,\"DoubleShield\":false,\"BoostDuration\":true,"
              "\"PowerupCollection\":false,\"BoostingCombo\":false,\"GemsMultiplier\":false,"
              "\"ComboProtector\":false,\"Cannon\":true,"
              "\"purchasedCars\":[\"Red Car\",\"Ünïcødé 車\",\"Red Car\",\"Red Car\",\"Blue Car\"],"
              "\"selectedCar\":\"Ünïcødé 車\",\"levelHits\":[0,1,5]}\n");
}

TEST(SaveCommand, WriteThenShowGivesTheRecordBack) {
    TempDir dir;
    auto file = (dir.path() / "playerData.dat").string();
    Outcome written = save({"write", file,
                            R"({"Gems": 5000, "Cannon": true, "purchasedCars": ["Bus", "Van"],
                            "selectedCar": "Van", "levelHits": [2, 0, 4], "unlockedLevel": 4})"});
    ASSERT_EQ(written.code, 0) << written.err;
    auto loaded = PlayerDataFile::load(file);
    ASSERT_EQ(loaded.status, PlayerDataFile::Status::Loaded);
    // Starts from a new record and sets only the fields named in the JSON, so the comparison also
    // shows that the others kept their defaults.
    PlayerData expected;
    expected.Gems = 5000;
    expected.Cannon = true;
    expected.purchasedCars.push_back("Bus");
    expected.purchasedCars.push_back("Van");
    expected.selectedCar = "Van";
    for (int hits : {2, 0, 4}) expected.levelHits.push_back(hits);
    expected.unlockedLevel = 4;
    EXPECT_EQ(loaded.data, expected);

    // Keys left out keep the values of a new record.
    ASSERT_EQ(save({"write", file, "{}"}).code, 0);
    // The file held 5000 gems before this write. Matching the new save byte for byte shows that a
    // write starts from a new record and does not merge into the existing file.
    EXPECT_EQ(engine::files::readFile(file), fixture("new.dat"));
}

// A running game would overwrite what is written at its next save: refused, with a line.
TEST(SaveCommand, WriteRefusesAFolderAGameHolds) {
    TempDir dir;
    const auto file = (dir.path() / "playerData.dat").string();
    ASSERT_EQ(save({"write", file, R"({"Gems": 1})"}).code, 0);
    {
        // Stands in for a running game by holding the folder until the end of this block. The file
        // has to be written before this, because the command would be refused afterwards.
        const engine::DataFolderLock game(dir.path());
        // If the lock were not held, the refusals below would prove nothing, so the test stops
        // here.
        ASSERT_EQ(game.state(), engine::DataFolderLock::State::Held);
        const Outcome refused = save({"write", file, R"({"Gems": 99})"});
        // The folder being in use has an exit status of its own, so scripts can tell it from bad
        // input and try again later.
        EXPECT_EQ(refused.code, engine::DataFolderLock::kInUseExitStatus);
        EXPECT_NE(refused.err.find("in use by process"), std::string::npos) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        // The earlier value has to survive: a refusal comes before the file is touched.
        EXPECT_EQ(PlayerDataFile::load(file).data.Gems, 1);
        EXPECT_EQ(save({"show", file}).code, 0) << "reading is never refused";
    }
    // The lock object was destroyed at the end of the block, and the very same command now
    // succeeds.
    EXPECT_EQ(save({"write", file, R"({"Gems": 99})"}).code, 0) << "free once the game is gone";
    EXPECT_EQ(PlayerDataFile::load(file).data.Gems, 99);
}

TEST(SaveCommand, BadInputIsRefusedAndNothingIsWritten) {
    TempDir dir;
    auto file = (dir.path() / "playerData.dat").string();
    ASSERT_TRUE(PlayerDataFile::save(file, full()));
    struct Case {
        std::string json;
        std::string named;
    };
    // More hit counts than a save may hold.
    std::string manyHits = "{\"levelHits\": [0";
    // One zero is already in the text and the loop adds 69999 more, which makes 70000 hit counts.
    for (int i = 1; i < 70000; ++i) manyHits += ",0";
    manyHits += "]}";
    // Each case pairs an input with the text its error has to contain. 2147483648 is one above the
    // largest 32-bit integer and -2147483649 one below the smallest, so they must be refused and
    // not wrapped. The first case mixes a valid key with an unknown one, and the valid one must
    // not be saved either.
    Case cases[] = {
        {R"({"Gems": 1, "Diamonds": 3})", "\"Diamonds\""},
        {R"({"Gems": "many"})", "\"Gems\""},
        {R"({"Gems": 2.5})", "\"Gems\""},
        {R"({"Gems": 2147483648})", "\"Gems\""},
        {R"({"currentLevel": -2147483649})", "\"currentLevel\""},
        {R"({"Cannon": 1})", "\"Cannon\""},
        {R"({"purchasedCars": "Bus"})", "\"purchasedCars\""},
        {R"({"purchasedCars": ["Bus", null]})", "\"purchasedCars\""},
        {R"({"selectedCar": 3})", "\"selectedCar\""},
        {R"({"levelHits": [1, true]})", "\"levelHits\""},
        {R"({"levelHits": {}})", "\"levelHits\""},
        {manyHits, "\"levelHits\""},
        {R"([1, 2])", "JSON object"},
        {R"({"Gems": )", "JSON object"},
    };
    for (const auto& c : cases) {
        Outcome run = save({"write", file, c.json});
        EXPECT_EQ(run.code, 2) << c.json;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.json << ": " << run.err;
        // Compared after each case, so a write that happened before the input was fully checked is
        // caught at the case that caused it.
        EXPECT_EQ(engine::files::readFile(file), fixture("full.dat")) << c.json;
    }
    // A missing JSON argument, an unknown command word and an empty argument list give the same
    // code 2 as bad JSON.
    EXPECT_EQ(save({"write", file}).code, 2);
    EXPECT_EQ(save({"list", file}).code, 2);
    EXPECT_EQ(save({}).code, 2);
}

// Every field by JSON type: only its own type is taken, anything else is refused naming
// the field, and the file is left as it was.
TEST(SaveCommand, WriteTakesEachFieldOnlyInItsOwnType) {
    TempDir dir;
    auto file = (dir.path() / "playerData.dat").string();
    ASSERT_TRUE(PlayerDataFile::save(file, full()));
    // The second text is the name of the one JSON type the field accepts, spelled as jsonTypes()
    // spells it.
    const std::pair<const char*, const char*> fields[] = {
        {"currentLevel", "number"}, {"unlockedLevel", "number"},   {"HighestScore", "number"},
        {"Gems", "number"},         {"InitialShield", "bool"},     {"DoubleShield", "bool"},
        {"BoostDuration", "bool"},  {"PowerupCollection", "bool"}, {"BoostingCombo", "bool"},
        {"GemsMultiplier", "bool"}, {"ComboProtector", "bool"},    {"Cannon", "bool"},
        {"purchasedCars", "array"}, {"selectedCar", "string"},     {"levelHits", "array"}};
    for (const auto& [field, rightType] : fields) {
        for (const auto& [type, value] : jsonTypes()) {
            SCOPED_TRACE(std::string(field) + " as " + type);
            // The inner braces form a pair of name and value, which the JSON library turns into an
            // object with one key. All other fields are left out, so the field under test alone
            // decides the result.
            const std::string json = nlohmann::json{{field, value}}.dump();
            Outcome run = save({"write", file, json});
            // The one array value is [1]: hits take it, car names do not.
            const bool right = type == rightType && std::string(field) != "purchasedCars";
            // Code 2 alone would not show which check failed, so a refusal also has to name the
            // field and leave the file as it was.
            EXPECT_EQ(run.code, right ? 0 : 2) << run.err;
            if (!right) {
                EXPECT_NE(run.err.find(field), std::string::npos) << run.err;
                EXPECT_EQ(engine::files::readFile(file), fixture("full.dat"));
            }
            // An accepted write has replaced the file with a nearly empty record. Putting the full
            // one back keeps the comparison valid for the next type.
            ASSERT_TRUE(PlayerDataFile::save(file, full()));
        }
    }
}

TEST(SaveCommand, ShowReportsMissingAndCorruptFilesAndLeavesThem) {
    TempDir dir;
    auto file = (dir.path() / "playerData.dat").string();
    Outcome missing = save({"show", file});
    // A missing file and a corrupt one both give code 1, while faulty arguments give 2.
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());

    ASSERT_TRUE(engine::files::writeFileAtomic(file, "not a save"));
    Outcome corrupt = save({"show", file});
    EXPECT_EQ(corrupt.code, 1);
    // The message has to contain the path, so the user can tell which file was meant.
    EXPECT_NE(corrupt.err.find(file), std::string::npos);
    // Showing a corrupt file neither moves it aside nor rewrites it; the text is still there under
    // the same name.
    EXPECT_EQ(engine::files::readText(file), "not a save");
}

}  // namespace
