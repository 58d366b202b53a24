// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// A dialog that picks a folder, as a phone's or desktop's own file browser would.
class FolderPicker {
public:
    using ChosenHandler = std::function<void(const std::string& path)>;

    virtual ~FolderPicker() = default;

    // Opens the dialog headed `title`, confirmed with `confirm`, at its own default place;
    // `onChosen` hears the chosen folder's full path, in a later frame. Cancelling calls
    // nothing.
    virtual void open(std::string_view title, std::string_view confirm,
                      ChosenHandler onChosen) = 0;
    virtual bool isOpen() const = 0;
    // Cancels an open dialog (the back key).
    virtual void close() = 0;

    // The engine's folder picker: one installed before, or else the local one.
    static FolderPicker& of(Engine& engine);
};

}  // namespace engine
