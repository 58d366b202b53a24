// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/local/FolderReader.h"

namespace engine {

class Button;
class FocusScope;
class Object;
class ScrollView;
class TextLabel;
class UiImage;

// The desktop's folder browser panel: a title, the folder shown and how many playable
// tracks it and its sub-folders hold, UP, a scroll list of its sub-folders (a press goes
// into one), CANCEL and the confirm button. The keys move one focus through the rows and
// the buttons (Enter presses, Backspace goes up); a folder without sub-folders starts on the
// confirm button. Only the rows in view exist, so a folder of thousands costs no more than
// a few. Folders are read by the folder picker's reader, so the panel never waits for the
// disk: it keeps showing a folder until the next one has been read, and a folder that
// cannot be read leaves it where it was with a line saying why. A folder without a playable
// track is never chosen: the panel says so and stays open.
class FolderBrowserScreen : public Behaviour {
    ENGINE_COMPONENT(FolderBrowserScreen)
public:
    // Above the game's canvases, below the house ad.
    static constexpr int kSortOrder = 900;

    // Builds the panel in the objects that survive scene changes and starts reading the
    // start folder of `start`.
    static FolderBrowserScreen& open(Engine& engine, std::string_view title,
                                     std::string_view confirm, UserMusicFolder::Environment start);

    // The folder shown; empty until the start folder has been read.
    const std::filesystem::path& folder() const { return folder_; }
    // The sub-folders shown, in their order.
    const std::vector<std::string>& folders() const { return folders_; }
    // The index of the row the focus is on, or -1.
    int highlight() const;
    // The rows that exist now, by index.
    std::size_t builtRows() const { return rows_.size(); }

    // Reads the sub-folder `name` of the folder shown, and shows it once read.
    void enter(const std::string& name);
    void goUp();
    // Hands the folder shown to the picker once its tracks are counted, if it has any.
    void choose();

    void frameStep() override;

private:
    void build(std::string_view title, std::string_view confirm);
    void buildList(Object& root);
    void navigate(std::filesystem::path to, std::string goingTo);
    void poll();
    void arrive(const FolderListing& listing);
    void refuse(const FolderListing& listing);
    void fillRows();
    // Builds the rows in view (and one either side, where the focus steps next) and
    // removes the others.
    void syncRows();
    Object& buildRow(int index);
    void focusRow(int index);
    void showTracks(const FolderReader::Job& job);
    void finishChoice(std::optional<int> tracks);
    void setStatus(const std::string& text, bool error);

    Ref<TextLabel> path_;
    Ref<TextLabel> tracks_;
    Ref<TextLabel> status_;
    Ref<Button> up_;
    Ref<Button> choose_;
    Ref<Object> viewport_;
    Ref<Object> content_;
    Ref<ScrollView> scroll_;
    Ref<FocusScope> focus_;
    std::map<int, Ref<Object>> rows_;

    // The read of the folder being gone to, and the frame it was asked for.
    std::shared_ptr<FolderReader::Job> pending_;
    std::uint64_t pendingFrame_ = 0;
    // The read of the folder shown, which counts its tracks.
    std::shared_ptr<FolderReader::Job> shown_;
    std::filesystem::path folder_;
    std::vector<std::string> folders_;
    // The confirm button was pressed while the tracks were still being counted.
    bool choosing_ = false;
    // The sub-folder to highlight once the folder has been read (the one just left).
    std::string highlightName_;
    // The next folder to arrive leaves the status line as it is (it says why we are there).
    bool keepStatus_ = false;
};

}  // namespace engine
