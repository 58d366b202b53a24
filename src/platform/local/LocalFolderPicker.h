// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "platform/FolderPicker.h"
#include "platform/local/FolderReader.h"

namespace engine {

class FolderBrowserScreen;

// The desktop's folder picker: the in-game folder browser panel, starting in the user's
// music folder. Its reader thread lives as long as the engine does.
class LocalFolderPicker : public EngineService, public FolderPicker {
public:
    explicit LocalFolderPicker(Engine& engine) : EngineService(engine) {}

    // Replaces a panel that is already open.
    void open(std::string_view title, std::string_view confirm, ChosenHandler onChosen) override;
    bool isOpen() const override;
    void close() override;

    // From the panel: closes it and hands `folder` to the handler at a later frame's start.
    void choose(std::string folder);
    // The panel that is open, or nullptr.
    FolderBrowserScreen* screen() const;
    FolderReader& reader() { return reader_; }
    // Where the panel starts; this process's environment unless set (tests).
    void setStartEnvironment(UserMusicFolder::Environment env) { start_ = std::move(env); }

    void frameBegin() override;

private:
    FolderReader reader_;
    Ref<FolderBrowserScreen> screen_;
    ChosenHandler onChosen_;
    // A choice made, and who hears it, waiting for the next frame.
    std::optional<std::string> chosen_;
    ChosenHandler chosenHandler_;
    std::uint64_t chosenFrame_ = 0;
    std::optional<UserMusicFolder::Environment> start_;
};

}  // namespace engine
