// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local/FolderBrowserScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "platform/local/LocalFolderPicker.h"
#include "platform/local/ScreenStyle.h"

namespace engine {

namespace {

using namespace screen_style;
const glm::vec4 kPink{1.0f, 0.35f, 0.6f, 1.0f};
const glm::vec4 kDim{1.0f, 1.0f, 1.0f, 0.55f};
const glm::vec4 kInk{0.04f, 0.03f, 0.1f, 1.0f};
constexpr glm::vec2 kRowSize{960, 120};
constexpr float kRowSpacing = 16.0f;
constexpr float kRowPitch = kRowSize.y + kRowSpacing;
// Room around the rows inside the list's clip, where the focus frame of a row is drawn.
constexpr float kFrameRoom = 20.0f;
// The list's height at the reference screen, until the first layout gives the real one.
constexpr float kListHeight = 1060.0f;
// Longer paths show their end, where the folders the player knows are.
constexpr std::size_t kPathChars = 56;

// Makes one line of text that shrinks instead of wrapping, down to 60% of its size: a row name of
// 48 may go down to 28.8.
TextLabel& label(Object& parent, const char* name, std::string text, float size, glm::vec2 anchor,
                 glm::vec2 box, glm::vec2 position, glm::vec4 color,
                 TextLabel::Align align = TextLabel::Align::Center,
                 FontRole font = FontRole::Body) {
    auto& l = RectTransform::placedChild(parent, name, anchor, box, position)
                  .add<TextLabel>(std::move(text), size, font);
    l.setColor(color);
    l.setAlignment(align);
    l.setWrap(false);
    l.setAutoShrink(size * 0.6f);
    return l;
}

// The label is 30 units narrower than the plate, which leaves 15 free on each side of the text.
Button& button(Object& parent, const char* name, std::string text, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 size, bool primary, UiSystem& ui) {
    Object& b = RectTransform::placedChild(parent, name, anchor, size, position);
    auto& plate = b.add<UiImage>(ui.sprite(SpriteShape::RoundedRect),
                                 primary ? kAccent : glm::vec4(1.0f, 1.0f, 1.0f, 0.14f));
    plate.setType(UiImage::Type::Sliced);
    label(b, "Label", std::move(text), 52.0f, {0.5f, 0.5f}, size - glm::vec2(30, 0), {0, 0},
          primary ? kInk : kWhite, TextLabel::Align::Center, FontRole::Heading);
    return b.add<Button>();
}

// The end of `path`, cut at a character boundary.
std::string shortPath(const std::string& path) {
    if (path.size() <= kPathChars) return path;
    // Lengths are in bytes: a path of 60 bytes is cut at byte 4. If that byte continues a UTF-8
    // character (10xxxxxx), the cut moves forward to the next character's start, so slightly fewer
    // than 56 bytes may remain.
    std::size_t from = path.size() - kPathChars;
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    return "…" + path.substr(from);
}

}  // namespace

FolderBrowserScreen& FolderBrowserScreen::open(Engine& engine, std::string_view title,
                                               std::string_view confirm,
                                               UserMusicFolder::Environment start) {
    engine.beginBatch();
    Object& root = engine.persistentScene().create("FolderBrowserScreen");
    FolderBrowserScreen& screen = root.add<FolderBrowserScreen>();
    // The widgets have to exist before the first status is set, since setStatus writes to the
    // label without checking it.
    screen.build(title, confirm);
    screen.pending_ = engine.service<LocalFolderPicker>().reader().readStart(std::move(start));
    screen.pendingFrame_ = engine.time().frameCount;
    screen.setStatus("Looking for your music…", false);
    engine.endBatch();
    return screen;
}

void FolderBrowserScreen::build(std::string_view title, std::string_view confirm) {
    UiSystem& ui = engine().service<UiSystem>();
    Object& root = object();
    root.add<Canvas>().setSortOrder(kSortOrder);
    root.add<RectTransform>().stretch();
    // Also takes every press that misses the panel's controls, so the game under it gets none.
    Object& backdrop = root.createChild("Backdrop");
    backdrop.add<RectTransform>().stretch();
    // Opaque: the menu's bright buttons would show through any veil.
    backdrop.add<UiImage>(Sprite{}, glm::vec4(glm::vec3(kBackdrop), 1.0f));
    focus_ = Ref<FocusScope>(&root.add<FocusScope>());

    label(root, "Title", std::string(title), 80.0f, {0.5f, 1.0f}, {980, 140}, {0, -110}, kAccent,
          TextLabel::Align::Center, FontRole::Heading);
    path_ = Ref<TextLabel>(&label(root, "Path", "", 40.0f, {0.5f, 1.0f}, {960, 70}, {0, -260},
                                  kWhite, TextLabel::Align::Left));
    tracks_ = Ref<TextLabel>(&label(root, "Tracks", "", 44.0f, {0.5f, 1.0f}, {700, 100},
                                    {130, -350}, kAccent, TextLabel::Align::Right));
    // Two lines for a long reason, never smaller than the rows can be read.
    auto& status = label(root, "Status", "", 40.0f, {0.5f, 1.0f}, {960, 100}, {0, -455}, kDim,
                         TextLabel::Align::Left);
    status.setWrap(true);
    status.setAutoShrink(34.0f);
    status_ = Ref<TextLabel>(&status);

    up_ = Ref<Button>(&button(root, "Up", "UP", {0.5f, 1}, {-360, -350}, {240, 100}, false, ui));
    buildList(root);

    Button& cancel =
        button(root, "Cancel", "CANCEL", {0.5f, 0}, {-250, 120}, {440, 130}, false, ui);
    choose_ = Ref<Button>(
        &button(root, "Choose", std::string(confirm), {0.5f, 0}, {250, 120}, {440, 130}, true, ui));
    Ref<FolderBrowserScreen> self(this);
    up_->onClick().addListener([self] {
        if (self) self->goUp();
    });
    choose_->onClick().addListener([self] {
        if (self) self->choose();
    });
    cancel.onClick().addListener([self] {
        if (auto* picker = self ? self->engine().findService<LocalFolderPicker>() : nullptr)
            picker->close();
    });
    up_->setInteractable(false);
    choose_->setInteractable(false);
    fillRows();
}

void FolderBrowserScreen::buildList(Object& root) {
    Object& view = root.createChild("Scroll View");
    // The column of the other controls, full height, on any aspect of the screen.
    auto& rect = view.add<RectTransform>();
    rect.setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    rect.setOffsets({-kRowSize.x / 2 - kFrameRoom, 300}, {kRowSize.x / 2 + kFrameRoom, -560});
    Object& viewport = view.createChild("Viewport");
    viewport.add<RectTransform>().stretch();
    viewport.add<RectMask>();
    // Clear, but it catches the wheel and drags between the rows too.
    viewport.add<UiImage>(Sprite{}, glm::vec4(0.0f));
    viewport_ = Ref<Object>(&viewport);
    auto& scroll = view.add<ScrollView>();
    scroll.setViewport(Ref<RectTransform>(viewport.get<RectTransform>()));
    scroll_ = Ref<ScrollView>(&scroll);
}

void FolderBrowserScreen::enter(const std::string& name) {
    if (folder_.empty()) return;
    // During a read folder_ is still the folder on screen, so the name is joined to the folder
    // whose rows the player sees, not to the one being opened.
    navigate(folder_ / name, name);
}

void FolderBrowserScreen::goUp() {
    if (folder_.empty() || folder_ == folder_.root_path()) return;
    // Kept for arrive, which looks it up among the parent's folders: going up from /music/rock
    // highlights "rock" in /music.
    highlightName_ = folder_.filename().string();
    navigate(folder_.parent_path(), folder_.parent_path().filename().string());
}

void FolderBrowserScreen::choose() {
    if (folder_.empty() || !shown_) return;
    choosing_ = true;
    finishChoice(shown_->tracks());
}

void FolderBrowserScreen::finishChoice(std::optional<int> tracks) {
    if (!choosing_) return;
    if (!tracks) {
        setStatus("Counting the tracks first…", false);
        return;
    }
    choosing_ = false;
    if (*tracks == 0) {
        // The folder in use stays: choosing this one would leave every level silent of the
        // player's music without a word.
        setStatus("No playable tracks here. Pick a folder with music in it.", true);
        return;
    }
    if (auto* picker = engine().findService<LocalFolderPicker>()) picker->choose(folder_.string());
}

void FolderBrowserScreen::navigate(std::filesystem::path to, std::string goingTo) {
    // The user moved on: whatever the last request brings is stale now.
    if (pending_) pending_->cancel();
    // A count still running would hold the reader up; it is asked again if we stay.
    if (shown_ && !shown_->tracks()) shown_->cancel();
    pending_ = engine().service<LocalFolderPicker>().reader().read(std::move(to));
    keepStatus_ = false;
    choosing_ = false;
    pendingFrame_ = time().frameCount;
    setStatus("Opening " + (goingTo.empty() ? std::string("/") : goingTo) + "…", false);
}

void FolderBrowserScreen::poll() {
    if (pending_ && time().frameCount > pendingFrame_) {
        if (auto listing = pending_->listing()) {
            auto job = std::move(pending_);
            if (listing->readable()) {
                shown_ = std::move(job);
                arrive(*listing);
            } else {
                refuse(*listing);
            }
        }
    }
    if (shown_ && !shown_->cancelled()) {
        showTracks(*shown_);
        finishChoice(shown_->tracks());
    }
}

void FolderBrowserScreen::refuse(const FolderListing& listing) {
    const std::filesystem::path& folder = listing.folder();
    const std::string name = folder.filename().string();
    Log::info("folder browser: cannot open ", folder.string(), ": ", listing.error());
    // The name belonged to the move that failed; left in place, it could highlight a row of some
    // later folder.
    highlightName_.clear();
    setStatus("Cannot open " + (name.empty() ? folder.string() : name) + ": " + listing.error(),
              true);
    FolderReader& reader = engine().service<LocalFolderPicker>().reader();
    if (folder_.empty()) {
        // Nothing shown yet (the start folder failed): its parent is the next best place.
        if (folder != folder.root_path()) {
            // Each failure climbs one level, from /a/b/c to /a/b to /a, until a folder can be read
            // or the root itself has failed.
            pending_ = reader.read(folder.parent_path());
            pendingFrame_ = time().frameCount;
            keepStatus_ = true;
        }
    } else if (shown_ && shown_->cancelled()) {
        // We stay, so the count given up on for the move is needed again.
        shown_ = reader.read(folder_);
    }
}

void FolderBrowserScreen::arrive(const FolderListing& listing) {
    folder_ = listing.folder();
    folders_ = listing.folders();
    path_->setText(shortPath(folder_.string()));
    up_->setInteractable(folder_ != folder_.root_path());
    choose_->setInteractable(true);
    if (!keepStatus_) setStatus(folders_.empty() ? "No folders inside" : "", false);
    keepStatus_ = false;
    fillRows();
    auto it = std::find(folders_.begin(), folders_.end(), highlightName_);
    highlightName_.clear();
    focusRow(it == folders_.end() ? 0 : static_cast<int>(it - folders_.begin()));
}

void FolderBrowserScreen::fillRows() {
    if (Object* old = content_.get()) {
        // Gone from this frame's layout; destroyed at its end.
        old->setActive(false);
        engine().destroy(*old);
    }
    rows_.clear();
    Object& content = viewport_->createChild("Content");
    auto& rect = content.add<RectTransform>();
    rect.setAnchors({0, 1}, {1, 1});
    rect.setPivot({0.5f, 1});
    rect.setSizeDelta({0, static_cast<float>(folders_.size()) * kRowPitch + 2.0f * kFrameRoom});
    content_ = Ref<Object>(&content);
    scroll_->setContent(Ref<RectTransform>(&rect));
    scroll_->setScrollOffset(0.0f);
    syncRows();
}

void FolderBrowserScreen::syncRows() {
    if (!content_) return;
    const UiNode* node = engine().service<UiSystem>().nodeOf(*viewport_);
    const float height = node && node->size().y > 0.0f ? node->size().y : kListHeight;
    const int count = static_cast<int>(folders_.size());
    // Past either end the list springs back; the rows at that end are the ones to show.
    const float offset =
        std::clamp(scroll_->scrollOffset(), 0.0f,
                   std::max(0.0f, static_cast<float>(count) * kRowPitch - height)) -
        kFrameRoom;
    const int first = std::max(0, static_cast<int>(std::floor(offset / kRowPitch)) - 1);
    const int last =
        std::min(count - 1, static_cast<int>(std::floor((offset + height) / kRowPitch)) + 1);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        if (Object* row = it->second.get()) {
            row->setActive(false);
            engine().destroy(*row);
        }
        it = rows_.erase(it);
    }
    for (int i = first; i <= last; ++i)
        if (!rows_.contains(i)) rows_[i] = Ref<Object>(&buildRow(i));
}

Object& FolderBrowserScreen::buildRow(int index) {
    const std::string& name = folders_[static_cast<std::size_t>(index)];
    Object& row =
        RectTransform::placedChild(*content_, name, {0.5f, 1.0f}, kRowSize,
                                   {0, -kFrameRoom - static_cast<float>(index) * kRowPitch});
    auto& plate =
        row.add<UiImage>(engine().service<UiSystem>().sprite(SpriteShape::RoundedRect), kRow);
    plate.setType(UiImage::Type::Sliced);
    // One line at a size that reads; a longer name ends in "…".
    auto& text = label(row, "Name", name, 48.0f, {0.0f, 0.5f}, {880, 110}, {40, 0}, kWhite,
                       TextLabel::Align::Left);
    text.setAutoShrink(42.0f);
    text.setMaxLines(1);
    Ref<FolderBrowserScreen> self(this);
    row.add<Button>().onClick().addListener([self, name] {
        if (self) self->enter(name);
    });
    return row;
}

void FolderBrowserScreen::focusRow(int index) {
    if (index < 0 || index >= static_cast<int>(folders_.size())) {
        // Nothing to go into: the focus starts on the confirm button.
        focus_->mainActions = {Ref<Object>(&choose_->object())};
        focus_->refocus = true;
        return;
    }
    // Brings the row into view, then builds it, so the focus can land on it.
    const UiNode* node = engine().service<UiSystem>().nodeOf(*viewport_);
    const float height = node && node->size().y > 0.0f ? node->size().y : kListHeight;
    const float bottom = static_cast<float>(index) * kRowPitch + kRowSize.y + 2.0f * kFrameRoom;
    if (bottom > height) scroll_->setScrollOffset(bottom - height);
    syncRows();
    focus_->mainActions = {rows_[index], Ref<Object>(&choose_->object())};
    focus_->refocus = true;
}

int FolderBrowserScreen::highlight() const {
    const Selectable* focused = engine().service<UiSystem>().focus().focused();
    if (!focused) return -1;
    for (const auto& [index, row] : rows_)
        if (row && row->get<Button>() == focused) return index;
    return -1;
}

void FolderBrowserScreen::showTracks(const FolderReader::Job& job) {
    auto playable = [](int n) {
        return std::to_string(n) + (n == 1 ? " playable track" : " playable tracks");
    };
    const std::optional<int> tracks = job.tracks();
    if (!tracks)
        tracks_->setText(job.found() > 0 ? "Counting… " + playable(job.found())
                                         : "Counting tracks…");
    else if (*tracks == 0)
        tracks_->setText("No playable tracks");
    else
        tracks_->setText(playable(*tracks) + (job.capped() ? " (first files only)" : ""));
}

void FolderBrowserScreen::setStatus(const std::string& text, bool error) {
    status_->setText(text);
    status_->setColor(error ? kPink : kDim);
}

void FolderBrowserScreen::frameStep() {
    poll();
    // The focus moves, presses and scrolls through the interface; going up is the panel's.
    if (input().keyPressed(Key::Backspace)) goUp();
    syncRows();
}

}  // namespace engine
