// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/LocalFolderPicker.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "platform/local/FolderBrowserScreen.h"

namespace engine {

// Shows one folder browser panel at a time and delivers its result late. open() keeps the handler
// until choose() parks it with the folder and the frame number, then close() takes the panel down.
// frameBegin() makes the call in a later frame, outside the panel's own code.
void LocalFolderPicker::open(std::string_view title, std::string_view confirm,
                             ChosenHandler onChosen) {
    close();
    onChosen_ = std::move(onChosen);
    screen_ = Ref<FolderBrowserScreen>(&FolderBrowserScreen::open(
        engine(), title, confirm, start_ ? *start_ : UserMusicFolder::current()));
}

bool LocalFolderPicker::isOpen() const {
    return static_cast<bool>(screen_);
}

FolderBrowserScreen* LocalFolderPicker::screen() const {
    return screen_.get();
}

void LocalFolderPicker::close() {
    // A panel closed without a choice drops its handler uncalled.
    onChosen_ = {};
    if (FolderBrowserScreen* screen = screen_.get()) {
        // Hidden at once; its object goes at the end of the frame.
        screen->object().setActive(false);
        engine().destroy(screen->object());
    }
    screen_ = nullptr;
}

void LocalFolderPicker::choose(std::string folder) {
    if (!isOpen()) return;
    // Moved out before close(), which clears onChosen_.
    chosenHandler_ = std::move(onChosen_);
    chosen_ = std::move(folder);
    chosenFrame_ = engine().time().frameCount;
    close();
}

void LocalFolderPicker::frameBegin() {
    // A choice made in frame 10 is delivered in frame 11 at the earliest.
    if (!chosen_ || engine().time().frameCount <= chosenFrame_) return;
    // Taken out first: the handler may open the panel again.
    std::string folder = std::move(*chosen_);
    ChosenHandler handler = std::move(chosenHandler_);
    chosen_.reset();
    chosenHandler_ = {};
    if (handler) handler(folder);
}

}  // namespace engine
