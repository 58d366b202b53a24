#pragma once

#include <cstdint>
#include <filesystem>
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
class Object;
class ScrollView;
class TextLabel;
class UiImage;

// The desktop's folder browser panel: a title, the folder shown and how many playable
// tracks it holds, UP, a scroll list of its sub-folders (a press goes into one; the arrows,
// Enter and Backspace work too), CANCEL and the confirm button. Folders are read by the
// folder picker's reader, so the panel never waits for the disk: it keeps showing a folder
// until the next one has been read, and a folder that cannot be read leaves it where it was
// with a line saying why.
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
    // The row the keys move, or -1.
    int highlight() const { return highlight_; }

    // Reads the sub-folder `name` of the folder shown, and shows it once read.
    void enter(const std::string& name);
    void goUp();
    // Hands the folder shown to the picker.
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
    void setHighlight(int index);
    void showTracks(std::optional<int> tracks);
    void setStatus(const std::string& text, bool error);
    void readKeys();

    Ref<TextLabel> path_;
    Ref<TextLabel> tracks_;
    Ref<TextLabel> status_;
    Ref<Button> up_;
    Ref<Button> choose_;
    Ref<Object> viewport_;
    Ref<Object> content_;
    Ref<ScrollView> scroll_;
    std::vector<Ref<UiImage>> plates_;

    // The read of the folder being gone to, and the frame it was asked for.
    std::shared_ptr<FolderReader::Job> pending_;
    std::uint64_t pendingFrame_ = 0;
    // The read of the folder shown, which counts its tracks.
    std::shared_ptr<FolderReader::Job> shown_;
    std::filesystem::path folder_;
    std::vector<std::string> folders_;
    int highlight_ = -1;
    // The sub-folder to highlight once the folder has been read (the one just left).
    std::string highlightName_;
    // The next folder to arrive leaves the status line as it is (it says why we are there).
    bool keepStatus_ = false;
};

}  // namespace engine
