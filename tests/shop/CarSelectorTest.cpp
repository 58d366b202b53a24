// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/UiSystem.h"
#include "frontend/MenuFixture.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "run/Player.h"
#include "shop/CarSelector.h"

using shoptest::SceneRun;

namespace {

using game::CarSelector;

// Drives the garage's car selector in its real scene, from a save file to what the player sees,
// hears and keeps. A Garage writes a record, loads the scene and lets a test browse, buy and
// choose by direct calls, clicks or keys; the checks then compare the widgets, the record in
// memory and the file on disk. Buttons and focus follow a change on a later frame, so the helpers
// step the loop before a test looks. The names here stand in turntable order, which the index
// checks and the wrapping rely on.
constexpr const char* kCars[] = {"Default Car", "Night Sedan", "Muscle Car", "City Hatch",
                                 "Yellow Cab",  "Interceptor", "Hauler",     "Neon Van"};

// Builds the record a scene starts from. The chosen car need not be among the bought ones or even
// exist, which lets a test store a car the garage does not know.
game::PlayerData record(int gems, const std::string& chosen = "Default Car",
                        std::vector<std::string> bought = {}) {
    game::PlayerData d;
    d.Gems = gems;
    d.selectedCar = chosen;
    for (auto& car : bought) d.purchasedCars.push_back(car);
    return d;
}

struct Garage : SceneRun {
    explicit Garage(const game::PlayerData& d) : SceneRun(d, game::kGarageScene) {}
    // Looked up on each call and followed without a check, so it can be used only while the garage
    // is the active scene.
    CarSelector& selector() const { return *engine->find("Turntable")->get<CarSelector>(); }
    // The displayed car is a copy with a clone mark in its name; the mark is taken off to compare
    // it with the stored names.
    std::string shownCar() const { return CarSelector::storedName(selector().currentCar->name()); }
    bool marker() const { return shown("Selected"); }
    bool buyShown() const { return shown("BuyButton"); }
    bool selectShown() const { return shown("SelectButton"); }
    // The focus once it has caught up with this frame's buttons.
    std::string focused() {
        step();
        const engine::Selectable* s = engine->service<engine::UiSystem>().focus().focused();
        // An empty string stands for no focus, so a comparison with a button's name fails instead
        // of reading through null.
        return s ? s->object().name() : "";
    }
    // Steps one frame after the change, so the buttons and texts already belong to the new car.
    void browse(bool next) {
        selector().DisplayDifferentCar(next);
        step();
    }
};

TEST(CarSelector, StoredNamesLoseEveryCloneMark) {
    EXPECT_EQ(CarSelector::storedName("Muscle Car(Clone)"), "Muscle Car");
    // A copy of a copy carries the mark twice, so taking off one would leave a name that matches
    // no car.
    EXPECT_EQ(CarSelector::storedName("Van(Clone)(Clone)"), "Van");
    EXPECT_EQ(CarSelector::storedName("Plain"), "Plain");
}

TEST(CarSelector, AFreshRecordShowsTheDefaultCarChosenAndOthersForSale) {
    Garage g(record(0));
    ASSERT_EQ(g.selector().cars.size(), 8u);
    // The order matters as much as the names, since browsing goes by index.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(g.selector().cars[i]->name(), kCars[i]);
    EXPECT_EQ(g.shownCar(), "Default Car");
    EXPECT_EQ(g.selector().currentCar->name(), "Default Car(Clone)");
    EXPECT_EQ(g.text("CarName"), "Default Car");
    EXPECT_EQ(g.text("Balance"), "0");
    EXPECT_TRUE(g.marker());
    EXPECT_FALSE(g.buyShown());
    EXPECT_FALSE(g.selectShown());
    EXPECT_EQ(g.plays("Store Open"), 1);

    const auto& animator = *g.engine->find("Turntable")->get<engine::Animator>();
    // Counted before browsing, so a sound played while the scene opened does not matter.
    const int views = g.plays("Car View");
    g.browse(true);
    EXPECT_EQ(g.shownCar(), "Night Sedan");
    EXPECT_EQ(g.text("CarName"), "Night Sedan");
    EXPECT_FALSE(g.marker());
    EXPECT_TRUE(g.buyShown());
    EXPECT_FALSE(g.selectShown());
    EXPECT_EQ(animator.currentState(), "Pop Up Animation");
    EXPECT_EQ(g.plays("Car View"), views + 1);
    EXPECT_EQ(g.engine->find("Turntable")->childCount(), 1u) << "one displayed copy at a time";
}

TEST(CarSelector, BrowsingWrapsAtBothEnds) {
    Garage g(record(0));
    // From index 0 a step back lands on index 7, the last car, and a step forward from there
    // returns to 0.
    g.browse(false);
    EXPECT_EQ(g.shownCar(), "Neon Van");
    g.browse(true);
    EXPECT_EQ(g.shownCar(), "Default Car");
    // Eight steps through eight cars make a full circle and end where they began.
    for (int i = 0; i < 8; ++i) g.browse(true);
    EXPECT_EQ(g.shownCar(), "Default Car");
}

TEST(CarSelector, AnUnknownStoredCarShowsTheFirst) {
    Garage g(record(0, "Hover Board"));
    EXPECT_EQ(g.shownCar(), "Default Car");
    EXPECT_EQ(g.selector().currentIndex, 0);
}

TEST(CarSelector, EntersAtTheChosenCar) {
    Garage g(record(0, "Hauler", {"Hauler"}));
    EXPECT_EQ(g.shownCar(), "Hauler");
    // Hauler is the seventh name in the list, so its index is 6.
    EXPECT_EQ(g.selector().currentIndex, 6);
}

TEST(CarSelector, AThousandGemsBuyACarAndNineHundredNinetyNineDoNot) {
    {
        Garage g(record(999));
        g.browse(true);
        const int errors = g.plays("Error");
        // Called directly, past the disabled button, so the selector's own check of the balance
        // has to refuse.
        g.selector().Buy();
        EXPECT_EQ(g.plays("Error"), errors + 1);
        EXPECT_EQ(g.data().Gems, 999);
        EXPECT_TRUE(g.data().purchasedCars.items().empty());
        EXPECT_TRUE(g.buyShown());
        // Before any press BUY shows it cannot be pressed, and the line says what is missing.
        EXPECT_FALSE(g.at("BuyButton").get<engine::Button>()->interactable());
        EXPECT_EQ(g.text("Notice"), "Need 1 more gem");
        // The same attempt through the button, which ignores the click while it is not
        // interactable.
        g.click("BuyButton");
        EXPECT_EQ(g.data().Gems, 999);
    }
    Garage g(record(1000));
    g.browse(true);
    EXPECT_TRUE(g.at("BuyButton").get<engine::Button>()->interactable());
    EXPECT_EQ(g.text("Notice"), "");
    g.click("BuyButton");
    // Looked up before the next frame, as the click itself creates the burst.
    EXPECT_NE(g.canvas().find("PurchaseBurst"), nullptr) << "the purchase bursts";
    g.step();
    EXPECT_EQ(g.data().Gems, 0);
    // The file is read besides the record in memory, so a purchase that is never written fails
    // here.
    EXPECT_EQ(g.saved().Gems, 0);
    EXPECT_EQ(g.saved().purchasedCars.items(), std::vector<std::string>{"Night Sedan"});
    EXPECT_EQ(g.text("Balance"), "0");
    EXPECT_FALSE(g.buyShown());
    EXPECT_TRUE(g.selectShown());
    EXPECT_FALSE(g.marker()) << "buying does not choose";
    // Buying and choosing are two steps: the car is owned now, but the next run would still use
    // the old one.
    EXPECT_EQ(g.saved().selectedCar, "Default Car");
    EXPECT_EQ(g.engine->find("Turntable")->get<engine::Animator>()->currentState(),
              "Car Purchase Animation");

    g.click("SelectButton");
    g.step();
    EXPECT_EQ(g.saved().selectedCar, "Night Sedan");
    EXPECT_TRUE(g.marker());
    EXPECT_FALSE(g.selectShown());
    EXPECT_EQ(g.engine->find("Turntable")->get<engine::Animator>()->currentState(),
              "Car Select Animation");
}

// Another car widens the camera by 3 × 10 degrees and a choice narrows it by 3 × 5 from
// rest; a purchase sounds "Store Open"; leaving waits 0.3 s after the click.
TEST(CarSelector, PulsesTheCameraSoundsAPurchaseAndLeavesAfterAPause) {
    Garage g(record(1000));
    game::CameraBeat* beat = game::AudioManager::instance->cameraBeat.get();
    ASSERT_TRUE(beat);
    const float rest = beat->originalFieldOfView;
    // Steps until the camera is back at rest, so each pulse is measured from the same start. The
    // limit of 600 frames, ten seconds, keeps a camera that never settles from hanging the test.
    // The assertion leaves only the lambda, not the test.
    const auto settle = [&] {
        for (int i = 0; i < 600 && beat->camera->fieldOfView != rest; ++i) g.step();
        ASSERT_EQ(beat->camera->fieldOfView, rest);
    };
    // Opening the scene may have set off a pulse of its own, which has to die down first.
    settle();
    g.selector().DisplayDifferentCar(true);
    EXPECT_FLOAT_EQ(beat->targetFieldOfView, rest + 30.0f);
    settle();
    const int purchases = g.plays("Store Open");
    g.click("BuyButton");
    // Compared with the count taken just before, since opening the garage plays the same sound.
    EXPECT_EQ(g.plays("Store Open"), purchases + 1);
    settle();
    g.click("SelectButton");
    EXPECT_FLOAT_EQ(beat->targetFieldOfView, rest - 15.0f);

    g.selector().Exit();
    // 0.28 s at 1/60 s a frame is 16.8, cut to 16 frames or about 0.27 s, so the pause is still
    // running.
    const int frames = static_cast<int>(0.28 / shoptest::kDt);
    g.step(frames);
    ASSERT_EQ(g.engine->activeScene()->index(), game::kGarageScene);
    EXPECT_TRUE(g.selector().isInvoking("EnterMainMenu")) << "not before 0.3 s";
    // Leaves as soon as the scene changes, and gives up after 120 frames so that a missed change
    // fails instead of looping.
    for (int i = 0; i < 120 && g.engine->activeScene()->index() == game::kGarageScene; ++i)
        g.step();
    EXPECT_EQ(g.engine->activeScene()->index(), game::kMenuScene);
}

TEST(CarSelector, BackToTheChosenCarShowsTheMarkerAndHidesSelect) {
    // The two cars are neighbours, at index 2 and 3, and both are owned, so one step tells chosen
    // from merely owned.
    Garage g(record(0, "Muscle Car", {"City Hatch", "Muscle Car"}));
    EXPECT_EQ(g.shownCar(), "Muscle Car");
    g.browse(true);
    EXPECT_EQ(g.shownCar(), "City Hatch");
    EXPECT_FALSE(g.marker());
    EXPECT_TRUE(g.selectShown());
    EXPECT_FALSE(g.buyShown());
    g.browse(false);
    EXPECT_TRUE(g.marker());
    EXPECT_FALSE(g.selectShown());
    EXPECT_FALSE(g.buyShown());
}

TEST(CarSelector, AFailedSaveKeepsTheOldBalanceOwnershipAndChoice) {
    Garage g(record(1500, "Default Car", {"Muscle Car"}));
    // Broken only after the garage has started, because the starting record itself has to be
    // saved.
    g.breakSaving();
    g.browse(true);
    // The car shown is Night Sedan, and 1500 gems cover its price of 1000, so only the failed save
    // can stop the purchase.
    g.selector().Buy();
    EXPECT_EQ(g.data().Gems, 1500);
    EXPECT_EQ(g.data().purchasedCars.items(), std::vector<std::string>{"Muscle Car"});
    EXPECT_TRUE(g.buyShown());
    EXPECT_EQ(g.text("Balance"), "1500");
    EXPECT_EQ(g.text("Notice"), "Could not save. Nothing changed.");
    // Moves on to Muscle Car, which the record owns, so the choice below can fail only for the
    // save. The old message goes with the car it was about.
    g.browse(true);
    EXPECT_EQ(g.text("Notice"), "");
    g.selector().SelectCar();
    EXPECT_EQ(g.data().selectedCar, "Default Car");
    EXPECT_FALSE(g.marker());
    EXPECT_TRUE(g.selectShown());
}

TEST(CarSelector, DraggingTurnsTheCarByTheSensitivityAndAStillPointerNot) {
    Garage g(record(0));
    engine::Object& car = *g.selector().currentCar;
    // The turn depends on the share of the screen's width, so the positions below are fractions of
    // it, not fixed pixels.
    const float width = g.engine->input().screenSize().x;
    const glm::quat start = car.localRotation();
    g.loop->hold({width * 0.5f, 600.0f});
    g.step();
    // Five more frames with the pointer held still, to catch a turn that grows with time instead
    // of movement.
    g.step(5);
    EXPECT_EQ(car.localRotation(), start) << "a drag that does not move turns nothing";
    g.loop->hold({width * 0.75f, 600.0f});
    g.step();
    g.loop->release();
    g.step();
    // A quarter of the width at 300 degrees a width: 75 degrees, rightwards negative.
    const glm::quat turned = glm::inverse(start) * car.localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 75.0f, 0.05f);
    // The angle is positive whichever way the car turned, so the direction shows in the axis:
    // close to -1 on y means a turn to the negative side.
    EXPECT_LT(glm::axis(turned).y, -0.99f);
}

TEST(CarSelector, TheKeyboardBrowsesBuysChoosesAndLeaves) {
    Garage g(record(1000));
    // With nothing to buy or choose, Enter shows the next car; BUY and SELECT take the
    // focus whenever they show, so each Enter does one thing.
    EXPECT_EQ(g.focused(), "Next");
    g.press(engine::Key::Enter);
    EXPECT_EQ(g.shownCar(), "Night Sedan");
    EXPECT_EQ(g.focused(), "BuyButton");
    // Two steps left from index 1 pass 0 and wrap to 7; the two steps right below go back the same
    // way to 1.
    g.press(engine::Key::Left);
    g.press(engine::Key::Left);
    EXPECT_EQ(g.shownCar(), "Neon Van");
    g.press(engine::Key::Right);
    g.press(engine::Key::Right);
    EXPECT_EQ(g.shownCar(), "Night Sedan");
    EXPECT_EQ(g.focused(), "BuyButton") << "the sideways arrows browse, not move the focus";
    g.press(engine::Key::Enter);
    EXPECT_EQ(g.data().Gems, 0);
    EXPECT_TRUE(g.selectShown());
    // The press that bought the car must not also choose it, though SELECT takes BUY's place under
    // the focus.
    EXPECT_EQ(g.saved().selectedCar, "Default Car") << "one Enter, one step";
    EXPECT_EQ(g.focused(), "SelectButton");
    g.press(engine::Key::Enter);
    EXPECT_EQ(g.saved().selectedCar, "Night Sedan");
    g.back();
    EXPECT_EQ(g.engine->activeScene()->index(), game::kGarageScene);
    // Thirty frames are half a second, longer than the pause of 0.3 s before the garage is left.
    g.step(30);
    EXPECT_EQ(g.engine->activeScene()->index(), game::kMenuScene);
}

TEST(CarSelector, UpAndDownReachBackAndEnterThereLeaves) {
    Garage g(record(1000));
    g.press(engine::Key::Right);
    ASSERT_EQ(g.focused(), "BuyButton");
    // Down is pressed twice, since the first arrow may be spent on bringing up the highlight.
    g.press(engine::Key::Down);
    EXPECT_TRUE(g.engine->service<engine::UiSystem>().focus().highlightShown());
    g.press(engine::Key::Down);
    EXPECT_EQ(g.focused(), "BackButton");
    g.press(engine::Key::Up);
    EXPECT_EQ(g.focused(), "BuyButton");
    g.press(engine::Key::Down);
    // Browsing keeps the focus where the player put it.
    g.press(engine::Key::Right);
    EXPECT_EQ(g.shownCar(), "Muscle Car");
    EXPECT_EQ(g.focused(), "BackButton");
    g.press(engine::Key::Enter);
    // There were gems enough for the car shown, so an unchanged balance proves that Enter went to
    // the back button and not to BUY.
    EXPECT_EQ(g.data().Gems, 1000);
    g.step(30);
    EXPECT_EQ(g.engine->activeScene()->index(), game::kMenuScene);
}

TEST(CarSelector, TheMenusGarageButtonOpensTheGarageAndBackLeavesIt) {
    MenuRun m;
    m.tap("Main/Garage Button");
    // Watches for the scene change frame by frame, with 60 frames as the limit.
    for (int i = 0; i < 60 && m.scene() != game::kGarageScene; ++i) m.loop->step(1, MenuRun::kDt);
    ASSERT_EQ(m.scene(), game::kGarageScene);
    // One more frame lets the new scene's objects start before a button is clicked.
    m.loop->step(1, MenuRun::kDt);
    m.engine->find("Canvas")->find("BackButton")->get<engine::Button>()->click();
    m.waitForMenu();
}

TEST(CarSelector, TheRunDrivesTheChosenCarAndFallsBackToTheFirst) {
    for (const auto& [stored, driven] :
         {std::pair{"Neon Van", "Neon Van"}, std::pair{"Lost Car", "Default Car"}}) {
        // Loads the run, the fixture's default scene, where the player builds its car from the
        // stored name. Each pass has its own data folder and engine, so the first car cannot leak
        // into the second.
        SceneRun r(record(0, stored));
        const engine::Object* model = game::Player::instance->carModel.get();
        ASSERT_NE(model, nullptr);
        // The model is a copy, hence the clone mark. "Lost Car" is in no list, so the first car
        // drives instead.
        EXPECT_EQ(model->name(), std::string(driven) + "(Clone)");
        // The model has to hang under the player's object, so that it moves with it.
        EXPECT_EQ(model->parent(), &game::Player::instance->object());
    }
}

}  // namespace
