// SPDX-License-Identifier: GPL-3.0-or-later
#include "shop/CarSelector.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "music/AudioManager.h"
#include "music/CameraBeat.h"
#include "progress/DataManager.h"
#include "shop/PurchaseBurst.h"
#include "shop/ShopLoader.h"

namespace game {

namespace {

// Runs the garage screen: start looks up the chosen car and shows a copy of it, and each frame
// then applies the drag and reads the keys. Browsing swaps the copy and sets the buttons from the
// player record. SelectCar and Buy act on the copy on show; they change the record in memory, save
// it, and show the result only if the save worked. The record holds car names without the clone
// suffix, so names are stripped before they are stored.
constexpr double kExitDelay = 0.3;
constexpr float kBrowseBeat = 10.0f;
constexpr float kSelectBeat = -5.0f;
constexpr const char* kSaveFailed = "Could not save. Nothing changed.";

PlayerData* record() {
    DataManager* data = DataManager::instance.get();
    return data ? &data->playerData : nullptr;
}

void setActive(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* object = o.get()) object->setActive(on);
}

// The caller must copy the record before editing it, since that copy is what a failed save goes
// back to. Without a DataManager the answer is false.
bool saved(const PlayerData& before) {
    DataManager* data = DataManager::instance.get();
    return data && data->SaveOrUndo(before);
}

}  // namespace

CarSelector::CarSelector() {
    method("SelectCar", &CarSelector::SelectCar);
    method("Buy", &CarSelector::Buy);
    method("Exit", &CarSelector::Exit);
    // Exit's delayed call finds the method by this name.
    method("EnterMainMenu", &CarSelector::EnterMainMenu);
}

std::string CarSelector::storedName(std::string name) {
    static constexpr std::string_view kClone = "(Clone)";
    // Searches again after each cut, so repeated suffixes all go: "Car(Clone)(Clone)" becomes
    // "Car".
    for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone))
        name.erase(at, kClone.size());
    return name;
}

bool CarSelector::owns(const std::string& car) {
    // Tested before the record is read, so the default car counts as owned even without a
    // DataManager.
    if (car == kDefaultCar) return true;
    const PlayerData* data = record();
    if (!data) return false;
    const auto& bought = data->purchasedCars.items();
    return std::find(bought.begin(), bought.end(), car) != bought.end();
}

void CarSelector::start() {
    if (cars.empty()) {
        engine::Log::warning("CarSelector: the garage has no cars to show");
        return;
    }
    const PlayerData* data = record();
    const std::string chosen = data ? data->selectedCar : kDefaultCar;
    currentIndex = 0;
    const int count = static_cast<int>(cars.size());
    // The null test comes first, so an empty slot is passed over without reading its name. A
    // chosen name that is not in the list runs the index up to count, and the first slot is used
    // instead.
    while (currentIndex < count && (!cars[static_cast<std::size_t>(currentIndex)] ||
                                    cars[static_cast<std::size_t>(currentIndex)]->name() != chosen))
        ++currentIndex;
    if (currentIndex >= count) currentIndex = 0;
    showCar();
    playSound("Store Open");
    if (carName && cars[static_cast<std::size_t>(currentIndex)])
        carName->setText(cars[static_cast<std::size_t>(currentIndex)]->name());
    if (balanceText) balanceText->setText(std::to_string(data ? data->Gems : 0));
}

void CarSelector::showCar() {
    if (engine::Object* old = currentCar.get()) engine().destroy(*old);
    // Cleared before the slot is checked, so an empty slot leaves no current car and SelectCar and
    // Buy return early.
    currentCar = {};
    const engine::Object* car = cars[static_cast<std::size_t>(currentIndex)].get();
    if (car) currentCar = engine::Ref<engine::Object>(&engine().instantiate(*car, &object()));
}

void CarSelector::DisplayDifferentCar(bool next) {
    const int count = static_cast<int>(cars.size());
    if (count == 0) return;
    // Adding count - 1 steps back without going below zero: with five cars, index 0 becomes (0 +
    // 4) % 5 = 4.
    currentIndex = next ? (currentIndex + 1) % count : (currentIndex + count - 1) % count;
    showCar();
    play("Pop Up Animation");
    playSound("Car View");
    if (CameraBeat* beat = cameraBeat.get()) beat->Beat(kBrowseBeat);
    const engine::Object* car = cars[static_cast<std::size_t>(currentIndex)].get();
    const std::string name = car ? car->name() : std::string();
    const PlayerData* data = record();
    const bool chosen = data && data->selectedCar == name;
    setActive(selectedText, chosen);
    if (carName) carName->setText(name);
    // Removes the message left from the previous car; showAffordable may then write a new one.
    notice("");
    if (owns(name)) {
        setActive(buyButton, false);
        setActive(selectButton, !chosen);
    } else {
        setActive(buyButton, true);
        setActive(selectButton, false);
        showAffordable();
    }
}

// A missing record counts as 0 gems. At 999 gems the button is disabled and the shortfall shown;
// at 1000 it is enabled and the line cleared.
void CarSelector::showAffordable() {
    const PlayerData* data = record();
    const int gems = data ? data->Gems : 0;
    if (engine::Object* buy = buyButton.get())
        if (auto* button = buy->get<engine::Button>()) button->setInteractable(gems >= kCarPrice);
    notice(gems < kCarPrice ? ShopLoader::shortfall(gems, kCarPrice) : "");
}

void CarSelector::SelectCar() {
    PlayerData* data = record();
    engine::Object* car = currentCar.get();
    if (!data || !car) return;
    const PlayerData before = *data;
    data->selectedCar = storedName(car->name());
    if (!saved(before)) {
        engine::Log::warning("CarSelector: the choice of ", storedName(car->name()),
                             " was not kept: the save failed");
        notice(kSaveFailed);
        playSound("Error");
        return;
    }
    play("Car Select Animation");
    playSound("Button Click");
    if (CameraBeat* beat = cameraBeat.get()) beat->Beat(kSelectBeat);
    setActive(selectedText, true);
    setActive(selectButton, false);
}

void CarSelector::Buy() {
    PlayerData* data = record();
    engine::Object* car = currentCar.get();
    if (!data || !car) return;
    // Repeats the price test whatever state the button is in, before anything changes. Exactly
    // 1000 gems pass and leave 0.
    if (data->Gems - kCarPrice < 0) {
        playSound("Error");
        return;
    }
    const PlayerData before = *data;
    data->Gems -= kCarPrice;
    data->purchasedCars.push_back(storedName(car->name()));
    // Shown as bought only once it is on disk: a failed save takes it all back.
    if (!saved(before)) {
        engine::Log::warning("CarSelector: ", storedName(car->name()),
                             " was not bought: the save failed");
        notice(kSaveFailed);
        playSound("Error");
        return;
    }
    playSound("Store Open");
    if (engine::Object* layer = burstLayer.get())
        if (const engine::Object* buy = buyButton.get())
            PurchaseBurst::play(*layer, *buy, burstSprite, burstColor);
    setActive(buyButton, false);
    setActive(selectButton, true);
    if (balanceText) balanceText->setText(std::to_string(data->Gems));
    play("Car Purchase Animation");
}

void CarSelector::Exit() {
    // A second press during the 0.3 second wait ends here, so leaving clicks once and loads the
    // menu once.
    if (isInvoking("EnterMainMenu")) return;
    playSound("Button Click");
    invoke("EnterMainMenu", kExitDelay);
}

void CarSelector::EnterMainMenu() {
    engine().loadScene(menuScene);
}

void CarSelector::frameStep() {
    turn();
    keys();
}

void CarSelector::turn() {
    const engine::Input& in = input();
    const glm::vec3 p(in.pointerPosition(), 0.0f);
    // A press only sets the starting point; otherwise the car would jump by the distance from
    // where the last drag ended.
    if (in.pointerPressed()) {
        previousMouse = p;
        return;
    }
    if (!in.pointerHeld()) return;
    // The lower bound of 1 keeps a zero width from dividing by zero.
    const float width = std::max(in.screenSize().x, 1.0f);
    // The turn depends on the share of the screen crossed, not on pixels: at the default
    // sensitivity, a drag right over a tenth of the width gives 0.1 * -300 = -30 degrees.
    const float degrees =
        (p.x - previousMouse.x) / width * -static_cast<float>(rotationSensitivity);
    if (engine::Object* car = currentCar.get()) car->rotate({0.0f, degrees, 0.0f});
    // Moved up each frame, so the next one turns the car only by the new movement.
    previousMouse = p;
}

void CarSelector::keys() {
    const engine::Input& in = input();
    // Leaving takes precedence: arrow keys pressed in the same frame are ignored.
    if (in.backPressed()) {
        Exit();
        return;
    }
    if (in.keyPressed(engine::Key::Right)) DisplayDifferentCar(true);
    if (in.keyPressed(engine::Key::Left)) DisplayDifferentCar(false);
}

void CarSelector::play(const char* state) const {
    if (engine::Animator* animator = object().get<engine::Animator>()) animator->play(state);
}

void CarSelector::playSound(const char* name) const {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name, 1.0f);
}

void CarSelector::notice(const std::string& text) const {
    if (noticeText) noticeText->setText(text);
}

}  // namespace game
