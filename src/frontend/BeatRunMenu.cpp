// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/BeatRunMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/TrackFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "music/AudioManager.h"
#include "music/BeatAnalyser.h"
#include "music/BeatMapStore.h"
#include "run/BeatRun.h"

namespace game {

namespace {

// Lists the tracks, fills in their keys and maps bit by bit, and takes a picked track through beat
// analysis into the game scene. Open rebuilds the list and drops the work in hand. While the panel
// is active, frameStep drives two separate jobs: readKeys identifies one track at a time, and
// watchAnalysis polls the analyser that pick started. Both refer to tracks by index, so tracks_
// must keep its order while they run. The chosen song reaches the next scene through the BeatRun
// service.
constexpr int kGameScene = 2;
// Characters of a title a row shows; longer ones end in "…".
constexpr std::size_t kTitleChars = 40;

std::string shortened(const std::string& text) {
    return AudioManager::Shortened(text, kTitleChars);
}

void setText(engine::Object& row, const char* child, const std::string& text) {
    if (engine::Object* o = row.find(child))
        if (auto* label = o->get<engine::TextLabel>()) label->setText(text);
}

void playSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundEffect(name, 1.0f);
}

// Rounds to whole seconds before splitting them, so 119.6 becomes 120 and reads "2:00", never
// "1:60". Negative lengths count as 0.
std::string minutes(double seconds) {
    const int s = static_cast<int>(std::lround(std::max(seconds, 0.0)));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

}  // namespace

BeatRunMenu::BeatRunMenu() {
    method("Open", &BeatRunMenu::Open);
    method("ChooseEasy", &BeatRunMenu::ChooseEasy);
    method("ChooseNormal", &BeatRunMenu::ChooseNormal);
    method("ChooseHard", &BeatRunMenu::ChooseHard);
}

// Written out by hand, so a new scene field must be added to this list too, or copies will fall
// back to its default.
BeatRunMenu::BeatRunMenu(const BeatRunMenu& other)
    : engine::Behaviour(other),
      panel(other.panel),
      TrackRow(other.TrackRow),
      content(other.content),
      status(other.status),
      difficultyButtons(other.difficultyButtons),
      chosenColor(other.chosenColor),
      otherColor(other.otherColor),
      keyBytesPerFrame(other.keyBytesPerFrame) {}

// Defined here because the header only forward-declares BeatAnalyser, and unique_ptr needs the
// complete type to delete it.
BeatRunMenu::~BeatRunMenu() = default;

void BeatRunMenu::awake() {
    if (auto* run = engine().findService<BeatRun>()) run->song.reset();
    // Clamped before the cast, so a stored 7 becomes 2 (hard); with nothing stored the result is 1
    // (normal).
    const int stored = std::clamp(settings().getInt(kDifficultySetting, 1), 0, 2);
    difficulty_ = static_cast<BeatRoad::Difficulty>(stored);
}

void BeatRunMenu::Open() {
    playSound("Button Click");
    if (engine::Object* p = panel.get()) p->setActive(true);
    say("");
    build();
    choose(difficulty_);
}

void BeatRunMenu::choose(BeatRoad::Difficulty d) {
    // Open passes the current difficulty just to light the right button; nothing is stored then
    // and no second click sounds.
    if (d != difficulty_) {
        difficulty_ = d;
        settings().setInt(kDifficultySetting, static_cast<int>(d));
        settings().save();
        playSound("Button Click");
    }
    for (std::size_t i = 0; i < difficultyButtons.size(); ++i)
        if (engine::UiImage* image = difficultyButtons[i].get())
            image->setColor(static_cast<int>(i) == static_cast<int>(d) ? chosenColor : otherColor);
    // Best runs are kept per difficulty, so a new choice can change every row.
    for (const Track& track : tracks_) showRow(track);
}

void BeatRunMenu::listTracks() {
    tracks_.clear();
    for (const auto& file : engine().service<engine::AudioSystem>().assetFiles("Music"))
        tracks_.push_back({file, AudioManager::BuiltInTitle(file), true, "", std::nullopt, {}});
    const std::string folder = settings().getString("ExternalMusicPath", "");
    if (folder.empty()) return;
    std::string error;
    std::vector<std::string> files = engine::TrackFolder::candidates(folder, &error);
    // An error is only logged: whatever files were returned are still listed after the built-in
    // tracks.
    if (!error.empty())
        engine::Log::warning("Beat Run: ", error, "; the built-in tracks are listed");
    // Logged before the resize, while the full count is still known: with 450 files found, the
    // message says 450 and 300 are listed.
    if (files.size() > kMaxTracks) {
        engine::Log::info("Beat Run: ", files.size(), " tracks in ", folder, "; the first ",
                          kMaxTracks, " are listed");
        files.resize(kMaxTracks);
    }
    for (const std::string& f : files) {
        const std::filesystem::path path(f);
        tracks_.push_back({path, path.stem().string(), false, "", std::nullopt, {}});
    }
}

void BeatRunMenu::build() {
    engine::Object* parent = content.get();
    if (!parent || !TrackRow) {
        engine::Log::warning("BeatRunMenu: no list or row template");
        return;
    }
    for (std::size_t i = 0; i < parent->childCount(); ++i) engine().destroy(parent->child(i));
    // All of this belongs to the old list: analysing_ and keying_ are indices into it, and the
    // reader and tags are for one of its files. Kept past listTracks, they would apply to the
    // wrong track.
    analyser_.reset();
    analysing_.reset();
    reader_.reset();
    tags_.reset();
    keying_ = 0;
    const std::filesystem::path& data = engine().folders().dataDir;
    // Without a data folder there is no board, and showRow then leaves the best score empty and
    // the stars hidden.
    board_ = data.empty() ? nullptr : std::make_unique<BeatBoard>(data / BeatBoard::kFile);
    listTracks();
    // The listeners hold this Ref instead of `this`, so a press that comes after the menu is gone
    // does nothing.
    engine::Ref<BeatRunMenu> self(this);
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        engine::Object& row = engine().instantiate(*TrackRow, parent);
        tracks_[i].row = &row;
        if (auto* button = row.get<engine::Button>())
            button->onClick().addListener([self, i] {
                if (BeatRunMenu* menu = self.get()) menu->pick(i);
            });
        showRow(tracks_[i]);
    }
    if (tracks_.empty()) say("No tracks to play");
}

// Sets the whole row from the track and the menu's present state, so callers must update those
// first. A part that the row template lacks is skipped.
void BeatRunMenu::showRow(const Track& track) const {
    engine::Object* row = track.row.get();
    if (!row) return;
    setText(*row, "Title", shortened(track.title));
    std::string info = track.builtIn ? "Built-in" : "Your music";
    if (track.map) {
        info = minutes(track.map->duration) + "   " +
               (track.map->hasBeat()
                    ? std::to_string(static_cast<int>(std::lround(track.map->bpm))) + " BPM"
                    : std::string("no beat to follow"));
    }
    setText(*row, "Info", info);
    const std::optional<BeatBoard::Entry> best =
        board_ && !track.key.empty() ? board_->best(track.key, BeatRoad::name(difficulty_))
                                     : std::nullopt;
    setText(*row, "Best", best ? "BEST " + std::to_string(best->score) : "");
    if (engine::Object* stars = row->find("Stars")) {
        stars->setActive(best.has_value());
        // With a best of 2 stars, the inner "Star" of holders 1 and 2 is shown and that of 3 is
        // hidden.
        for (int k = 1; k <= 3; ++k)
            if (engine::Object* star = stars->find("Star " + std::to_string(k) + "/Star"))
                star->setActive(best && best->stars >= k);
    }
    // Only the track is passed in, not its index, so the analysed one is recognised by its row
    // object.
    const bool listening =
        analysing_ && *analysing_ < tracks_.size() && tracks_[*analysing_].row.get() == row;
    if (engine::Object* ring = row->find("Ring")) ring->setActive(listening);
}

void BeatRunMenu::pick(std::size_t index) {
    // A second press on the track under analysis is ignored, so it does not request the same work
    // again.
    if (starting_ || index >= tracks_.size() || analysing_ == index) return;
    playSound("Button Click");
    const std::optional<std::size_t> before = analysing_;
    // Changed before the earlier row is redrawn, because showRow reads it to decide on the ring;
    // the other way round the old ring would stay lit.
    analysing_ = index;
    if (before && *before < tracks_.size()) showRow(tracks_[*before]);
    // Made on the first pick and reused by later ones, until the list is rebuilt or the panel
    // closes during an analysis.
    if (!analyser_) analyser_ = std::make_unique<BeatAnalyser>(engine().folders().dataDir);
    analyser_->request(tracks_[index].path);
    showRow(tracks_[index]);
    say("Finding the beat of " + shortened(tracks_[index].title));
}

void BeatRunMenu::frameStep() {
    const engine::Object* p = panel.get();
    if (!p || !p->activeInHierarchy()) {
        // Closed while a track was analysed: nobody waits for it any more.
        if (analysing_) {
            analyser_.reset();
            analysing_.reset();
        }
        return;
    }
    readKeys();
    watchAnalysis();
}

// Works on one track at a time and a limited number of bytes a frame, so a long list does not hold
// up the interface. At the default 4 MiB, a 10 MiB file needs at least three frames.
void BeatRunMenu::readKeys() {
    while (keying_ < tracks_.size() && !tracks_[keying_].key.empty()) ++keying_;
    if (keying_ >= tracks_.size()) return;
    Track& track = tracks_[keying_];
    if (!reader_) {
        reader_ = std::make_unique<BeatBoard::KeyReader>(track.path);
        // Only the player's files have their tags read; built-in tracks keep the title listTracks
        // gave them.
        if (!track.builtIn) tags_ = engine().service<engine::AudioTags>().request(track.path);
    }
    reader_->step(keyBytesPerFrame);
    // The tags can arrive after the last bytes, so the track waits for both, and its title and key
    // appear together.
    if (!reader_->done() || (tags_ && !tags_->isDone())) return;
    if (tags_)
        track.title =
            AudioManager::TrackTitle(tags_->info(), track.path.string()).value_or(track.title);
    // A file that cannot be read gets no key; its press says why.
    track.key = reader_->key().empty() ? "-" : reader_->key();
    const std::filesystem::path& data = engine().folders().dataDir;
    // Tests the reader's key, since track.key may already be the "-" placeholder. A map that an
    // analysis delivered in the meantime is kept rather than loaded over.
    if (!track.map && !reader_->key().empty() && !data.empty())
        track.map = BeatMapStore(data).load(track.key);
    // An empty reader_ is what makes the next frame open the next track without a key.
    reader_.reset();
    tags_.reset();
    showRow(track);
}

void BeatRunMenu::watchAnalysis() {
    if (!analysing_ || !analyser_) return;
    const std::size_t index = *analysing_;
    Track& track = tracks_[index];
    if (engine::Object* row = track.row.get())
        if (engine::Object* ring = row->find("Ring/Fill"))
            if (auto* fill = ring->get<engine::UiImage>())
                fill->setFillAmount(analyser_->progress());
    if (!analyser_->ready()) return;
    const std::optional<BeatMap> map = analyser_->result();
    // Cleared before any showRow below, so the ring goes out whether the track starts, fails or
    // has no beat.
    analysing_.reset();
    if (!map) {
        std::string why = analyser_->error();
        const std::string path = track.path.string() + ": ";
        // Searching backwards from position 0 tests for a prefix. The message names the track by
        // title, so "song.ogg: bad header" is cut to "bad header" when the path is "song.ogg".
        if (why.rfind(path, 0) == 0) why.erase(0, path.size());
        showRow(track);
        playSound("Error");
        say(shortened(track.title) + " would not play (" + why + "); pick another track");
        return;
    }
    // Stored even when it has no beat, so that the row can say so.
    track.map = map;
    showRow(track);
    if (!map->hasBeat()) {
        playSound("Error");
        say(shortened(track.title) + " has no beat it can follow; pick another track");
        return;
    }
    startRoutine(start(index));
}

engine::Routine BeatRunMenu::start(std::size_t index) {
    // From here on pick ignores presses, so none made during the wait below can begin another
    // analysis.
    starting_ = true;
    const Track& track = tracks_[index];
    BeatRun::Song song;
    song.track = track.path;
    song.title = track.title;
    // Needs a map: watchAnalysis sets it before it starts this routine.
    song.map = *track.map;
    song.difficulty = difficulty_;
    // The track can be picked before readKeys gets to it. An empty key and the one-character "-"
    // both fail this test, and the key is then worked out from the file.
    song.key = track.key.size() > 1 ? track.key : BeatBoard::trackKey(track.path);
    engine().service<BeatRun>().song = std::move(song);
    engine().service<engine::UiSystem>().setBusyIndicator(true);
    say("");
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopMusic();
    // Frames go on during the wait, so the busy indicator can be drawn before the scene load
    // begins.
    co_await engine::waitReal(0.3);
    engine().loadScene(kGameScene);
}

void BeatRunMenu::say(const std::string& text) const {
    if (engine::TextLabel* label = status.get()) label->setText(text);
}

}  // namespace game
