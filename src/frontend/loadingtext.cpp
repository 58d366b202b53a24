// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/loadingtext.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

namespace {

// The word for a percentage; nullptr leaves the label as it is.
const char* stageOf(int percent) {
    // Whole percentages from 1 to 100 fall into one of the three ranges without a gap. 0 falls
    // into none, so just after a restart the label still shows the last word.
    if (percent >= 1 && percent <= 33) return "Loading...";
    if (percent >= 34 && percent <= 67) return "Downloading...";
    if (percent >= 68 && percent <= 100) return "Please wait...";
    return nullptr;
}

}  // namespace

void loadingtext::awake() {
    rectComponent = object().get<engine::RectTransform>();
    imageComp = object().get<engine::UiImage>();
    if (engine::UiImage* image = imageComp.get()) image->setFillAmount(0.0f);
}

void loadingtext::frameStep() {
    engine::UiImage* image = imageComp.get();
    if (!image) return;
    // The restart uses up this frame: returning here skips the step below and leaves the stage
    // word alone.
    if (image->fillAmount() == 1.0f) {
        image->setFillAmount(0.0f);
        if (engine::TextLabel* t = text.get()) t->setText("0%");
        return;
    }
    image->setFillAmount(image->fillAmount() + time().deltaTime * speed);
    // Read back from the picture after the step and cut to a whole number: a fill of 0.339 gives
    // 33, still "Loading...".
    const int percent = static_cast<int>(image->fillAmount() * 100.0f);
    if (engine::TextLabel* stage = textNormal.get())
        if (const char* word = stageOf(percent)) stage->setText(word);
    if (engine::TextLabel* t = text.get()) t->setText(std::to_string(percent) + "%");
}

}  // namespace game
