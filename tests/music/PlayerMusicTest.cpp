// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PlayerMusic.h"
#include "engine/audio/TrackFolder.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"
#include "music/MusicCommands.h"
#include "scenes/AudioDisplay.h"

using namespace musictest;
using game::AudioManager;

namespace {

// Waits a while before loading, like a slow disk.
class SlowLoader : public AudioManager {
    ENGINE_COMPONENT(SlowLoader)

public:
    // Seconds handed to engine::wait before the real load begins. It stays 0.0 until the world's
    // addService hook sets it, just after the component is added.
    double delay = 0.0;
    // Path and list are taken by value because the coroutine suspends at the wait, and a reference
    // to the caller's string could be dangling when it resumes.
    engine::Routine LoadAudioFileIntoList(std::string path, int n, float volume,
                                          std::weak_ptr<SoundList> list) override {
        // The wait comes before the base class's load, so to the code that started the load the
        // extra seconds look like one slow file.
        co_await engine::wait(delay);
        co_await AudioManager::LoadAudioFileIntoList(std::move(path), n, volume, list);
    }
};

// The splash scene of MusicWorld with the game's now-playing card in place of the bare
// title, and the player's folder stored as the menu would store it.
struct PlayerWorld : MusicWorld {
    // The player's own music folder, a sub-folder of the fixture's directory, so files a test
    // writes directly into dir stay out of it.
    fs::path folder;
    // Text to store as ExternalMusicPath. An empty optional leaves the setting unwritten, which is
    // the state of a player who has not chosen a folder. Change it before start().
    std::optional<std::string> stored;
    // Copied into SlowLoader::delay when the service is added, so a test must set it before
    // start().
    double loadDelay = 0.0;

    // Creates the folder, then installs two hooks that run later, while the world starts. The
    // second captures this and reads the fields at that moment, so a test can still change them
    // after construction, but the world must not be moved.
    PlayerWorld() {
        folder = dir / "Player";
        fs::create_directories(folder);
        stored = folder.string();
        // Builds the now-playing card under a canvas; the title, artist, cover and fill that the
        // helpers below look up by name come from here.
        extra[0] = [](engine::Scene& s) {
            s.root(0).setName("Fixture Title");
            engine::Object& canvas = s.create("Canvas");
            canvas.add<engine::Canvas>();
            game::buildAudioDisplay(s.engine(), canvas);
        };
        // The setting is written before the component is added, so the path is already in place
        // when the audio manager starts and lists the folder.
        addService = [this](engine::Object& o) -> AudioManager& {
            if (stored) o.scene()->engine().settings().setString("ExternalMusicPath", *stored);
            auto& slow = o.add<SlowLoader>();
            slow.delay = loadDelay;
            return slow;
        };
    }

    // Dereferences the lookup without a check, so the name must exist in the running scene: call
    // it after start().
    engine::Object& find(const char* name) { return *engine->find(name); }
    std::string title() { return find("AudioTitle").get<engine::TextLabel>()->text(); }
    std::string artist() { return find("AudioArtist").get<engine::TextLabel>()->text(); }
    // Returns the shared image itself, so two calls can be compared by pointer to see whether the
    // card's texture was replaced.
    std::shared_ptr<const engine::Image> cover() {
        return find("AudioTexture").get<engine::RawImage>()->texture();
    }
    std::string cardState() { return find("AudioData").get<engine::Animator>()->currentState(); }
    // Counts the voices on the service object. Tests take it before and after a track to see
    // whether a voice was added or given back.
    std::size_t voices() { return find("Audio Service").getAll<engine::AudioVoice>().size(); }

    // Starts the level music and waits (with the game clock still) until it plays.
    void playFolderTrack(AudioManager& audio) {
        // PlayRandomMusic is a coroutine and does nothing until a routine drives it. The settle
        // that follows can also end at its limit, so callers check currentMusic themselves.
        audio.startRoutine(audio.PlayRandomMusic());
        settle([&] { return audio.currentMusic != nullptr; }, 20.0);
    }
};

// Keeps the order and drops the directories, so expected lists need not contain the temporary
// path.
std::vector<std::string> fileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::path(p).filename().string());
    return out;
}

}  // namespace

TEST(PlayerMusicFolder, ListsFilesInsideAndInSubFoldersWithoutMetaInTheirNames) {
    MusicWorld w;
    // A ".meta" in a folder's own name does not hide its files.
    const fs::path folder = w.dir / "albums.meta" / "Nachtfahrt";
    fs::create_directories(folder / "Bonus");
    // Two of the seven names must be dropped: "song.mp3.meta" and "my.metal.mp3", since ".meta"
    // also occurs inside ".metal". The picture and the text file stay, because the listing does
    // not look at the file type.
    for (const char* name : {"song.mp3", "song.mp3.meta", "cover.jpg", "my.metal.mp3",
                             "Über Nacht 夜.ogg", "notes.txt", "Bonus/inner.mp3"}) {
        writeText(folder / name, "x");
    }
    // A directory with a music extension: it must not turn up as a track, and being empty it adds
    // nothing of its own.
    fs::create_directories(folder / "Folder.mp3");
    std::string error;
    const auto paths = AudioManager::getDirectoryChildrenPaths(folder.string(), &error);
    EXPECT_EQ(error, "");
    // The folder's own files first, then its sub-folders' (an album under an artist).
    EXPECT_EQ(fileNames(paths), (std::vector<std::string>{"cover.jpg", "notes.txt", "song.mp3",
                                                          "Über Nacht 夜.ogg", "inner.mp3"}));
    // The list holds full paths, which fileNames hides in the check above.
    EXPECT_EQ(paths[0], (folder / "cover.jpg").string());

    // A missing folder gives an empty list and fills the error text with a message that names it,
    // rather than throwing.
    EXPECT_TRUE(AudioManager::getDirectoryChildrenPaths((w.dir / "gone").string(), &error).empty());
    EXPECT_NE(error.find("gone"), std::string::npos);
}

TEST(PlayerMusicFolder, AFolderThatCannotBeListedGivesAnEmptyListAndOneWarning) {
    struct Case {
        const char* label;
        int folder;  // 0 none stored, 1 the folder, 2 removed, 3 a file, 4 no permission
        std::size_t tracks;
        std::size_t warnings;
    };
    for (const Case& c :
         {Case{"never chosen", 0, 0, 0}, Case{"the folder", 1, 2, 0}, Case{"removed", 2, 0, 1},
          Case{"a file", 3, 0, 1}, Case{"no permission", 4, 0, 1}}) {
        if (c.folder == 4 && ::geteuid() == 0) continue;  // root reads every folder
        PlayerWorld w;
        writeText(w.folder / "a.mp3", "x");
        writeText(w.folder / "b.ogg", "x");
        // These edits have to come before start(), which is when the stored path is read and the
        // folder listed.
        if (c.folder == 0) w.stored.reset();
        if (c.folder == 2) fs::remove_all(w.folder);
        if (c.folder == 3) w.stored = (w.folder / "a.mp3").string();
        if (c.folder == 4) fs::permissions(w.folder, fs::perms::none);
        // Captures from before the start, since the folder warning is logged while the service
        // starts up.
        LogCapture log;
        AudioManager& audio = w.start();
        // The listing was taken during start(), so the rights can be given back here and the
        // expected count for this case is still 0 tracks.
        if (c.folder == 4) fs::permissions(w.folder, fs::perms::owner_all);
        EXPECT_EQ(audio.externalMusicList.size(), c.tracks) << c.label;
        // The odd volume suffix of the fixture's effects is the one other warning.
        std::vector<std::string> folderWarnings;
        for (const auto& line : log.warnings) {
            if (line.find("Odd(v-loud)") == std::string::npos) folderWarnings.push_back(line);
        }
        EXPECT_EQ(folderWarnings.size(), c.warnings) << c.label;
        // The rest of the start-up completes.
        EXPECT_EQ(audio.soundEffectsList.size(), 4u) << c.label;
        EXPECT_EQ(audio.bandsBuffer.size(), 16u) << c.label;
        // None of the five cases has a playable track: the folder is unusable or holds files with
        // just an "x" in them. Music must play all the same. 3.2 s of game time passes the 3 s
        // limit for a player's file, and settle then leaves time for the decode.
        audio.startRoutine(audio.PlayRandomMusic());
        w.stepSlowly(3.2);
        w.settle([&] { return audio.currentMusic != nullptr; }, 10.0);
        EXPECT_TRUE(audio.isPlaying()) << c.label;
    }
}

TEST(PlayerMusicTrack, ShowsTheTagTitleOrTheFileNameAndTheCoverWithItsAnimation) {
    struct Case {
        const char* file;
        // No value means the file has no title tag, while "" means an empty one. Both must end in
        // the file name without its extension, as "Track 01.ogg" gives "Track 01".
        std::optional<std::string> tagTitle;
        bool picture;
        const char* shown;
        std::optional<std::string> artist;
    };
    for (const Case& c :
         {Case{"tagged.mp3", "Neon Road 夜", true, "Neon Road 夜", "Die Nachtfahrer"},
          Case{"Track 01.ogg", std::nullopt, false, "Track 01", std::nullopt},
          Case{"Fahrt über Nacht.flac", "Straße", true, "Straße", "Zoë & the Grid"},
          // An empty title would leave the card blank.
          Case{"untitled.m4a", "", false, "untitled", std::nullopt},
          Case{"plain.wav", std::nullopt, true, "plain", std::nullopt}}) {
        PlayerWorld w;
        playerTrack(w.folder, c.file, 2.0, c.tagTitle,
                    c.picture ? coverPng(w.dir, 60, 40) : std::vector<std::uint8_t>{}, c.artist);
        AudioManager& audio = w.start();
        ASSERT_EQ(audio.externalMusicList.size(), 1u) << c.file;
        // The image the card shows before a track plays. Later checks compare pointers with it:
        // the same pointer means the cover was left alone.
        const auto record = w.cover();
        // A marker text, so that a match further down proves the track wrote the title.
        w.find("AudioTitle").get<engine::TextLabel>()->setText("before");
        w.playFolderTrack(audio);
        ASSERT_TRUE(audio.currentMusic) << c.file;
        // The player's track is held apart from musicList, which is how the fallback tests tell a
        // built-in track from one of the player's.
        EXPECT_FALSE(std::count(audio.musicList.begin(), audio.musicList.end(), audio.currentMusic))
            << c.file;
        EXPECT_EQ(w.title(), c.shown) << c.file;
        EXPECT_EQ(w.artist(), c.artist.value_or("")) << c.file;
        EXPECT_EQ(audio.audioTextureObject.get(), &w.find("AudioTexture")) << c.file;
        auto* fill = w.find("Background").get<engine::UiImage>();
        // Without a picture the card must stay as it was: same image, idle animation, and no fill
        // registered for progress.
        if (!c.picture) {
            EXPECT_EQ(w.cover(), record) << c.file;
            EXPECT_EQ(w.cardState(), "Idle") << c.file;
            EXPECT_FALSE(audio.audioTextureBackground) << c.file;
            continue;
        }
        ASSERT_NE(w.cover(), record) << c.file;
        EXPECT_EQ(w.cover()->width, 60) << c.file;
        EXPECT_EQ(w.cover()->height, 40) << c.file;
        EXPECT_EQ(w.cardState(), "AudioData Animation") << c.file;
        EXPECT_EQ(audio.audioTextureBackground.get(), fill) << c.file;
        // The progress fill moves once a second of play, not every frame.
        const float start = fill->fillAmount();
        // 30 steps end before the first full second, so the fill may not have moved. The next 32
        // make 62 in all, just past it, and on a 2.0 s track one second is half the bar, hence the
        // 0.5 below.
        w.step(30);
        EXPECT_EQ(fill->fillAmount(), start) << c.file;
        w.step(32);
        // The fill was set at the second mark while the voice has played on since; 0.02 of a 2.0 s
        // track allows for 0.04 s of that.
        EXPECT_NEAR(fill->fillAmount(), audio.musicVoice()->time() / 2.0, 0.02) << c.file;
        EXPECT_GT(fill->fillAmount(), 0.5f) << c.file;
    }
}

// A file that does not decode gives way to a built-in track at once; one that is not ready
// in 3 s gives way then. Either way the card names the built-in track, and nothing of the
// player's file shows, even when it lands later.
TEST(PlayerMusicTrack, ABrokenOrLateFileFallsBackToABuiltInTrackAndNamesIt) {
    struct Case {
        const char* label;
        // Becomes loadDelay. At 4.0 it outlasts the 3 s limit, so the track must have been given
        // up by the time it is loaded.
        double delay;
        bool plays;   // the folder's track plays (a cut file keeps what decodes)
        bool atOnce;  // the built-in track starts without waiting out the limit
    };
    for (const Case& c :
         {Case{"zero bytes", 0.0, false, true}, Case{"text named .mp3", 0.0, false, true},
          Case{"pipe named .ogg", 0.0, false, true}, Case{"cut short", 0.0, true, true},
          Case{"ready after 4 s", 4.0, false, false}}) {
        PlayerWorld w;
        w.loadDelay = c.delay;
        const std::string label = c.label;
        // Embedded in the cut and the late file, so a late file that still reached the card would
        // show as a changed cover.
        const auto picture = coverPng(w.dir, 30, 30);
        if (label == "zero bytes") writeText(w.folder / "empty.mp3", "");
        if (label == "text named .mp3") writeText(w.folder / "notes.mp3", "ID3 my notes");
        // A plain open of a FIFO without a writer blocks, so this case also shows that loading
        // does not hang on one.
        if (label == "pipe named .ogg") ::mkfifo((w.folder / "pipe.ogg").c_str(), 0600);
        if (label == "cut short") {
            // The whole file is written beside the player's folder, not in it, so the cut copy is
            // the single track listed.
            writeTruncated(playerTrack(w.dir, "whole.flac", 2.0, "Whole", picture),
                           w.folder / "cut.flac");
        }
        if (label == "ready after 4 s") playerTrack(w.folder, "late.mp3", 2.0, "Late", picture);
        AudioManager& audio = w.start();
        const std::size_t voicesBefore = w.voices();
        const auto record = w.cover();
        w.find("AudioTitle").get<engine::TextLabel>()->setText("before");
        audio.startRoutine(audio.PlayRandomMusic());
        if (c.atOnce) {
            // The game clock stands still here: only the decode's own time passes.
            w.settle([&] { return audio.currentMusic != nullptr; }, 20.0);
        } else {
            // 2.9 s is just inside the limit, so nothing may play yet; another 0.3 s makes 3.2 s,
            // and the built-in track must have started.
            w.stepSlowly(2.9);
            EXPECT_FALSE(audio.currentMusic) << c.label;
            w.stepSlowly(0.3);
        }
        ASSERT_TRUE(audio.currentMusic) << c.label;
        EXPECT_TRUE(audio.isPlaying()) << c.label;
        // A count of exactly 1 means the track is one of the built-in ones and is listed once.
        const bool builtIn =
            std::count(audio.musicList.begin(), audio.musicList.end(), audio.currentMusic) == 1;
        EXPECT_EQ(builtIn, !c.plays) << c.label;
        // Let a late load land: it is dropped and changes nothing on screen.
        w.stepSlowly(2.0);
        w.settle([] { return false; }, 0.3);
        // A player's track that plays adds one voice. One that failed or came too late must leave
        // the count where it was.
        EXPECT_EQ(w.voices(), voicesBefore + (c.plays ? 1u : 0u)) << c.label;
        if (c.plays) {
            EXPECT_EQ(w.title(), "Whole") << c.label;
            EXPECT_NE(w.artist(), AudioManager::kFallbackNote) << c.label;
        } else {
            EXPECT_EQ(w.title(), audio.currentMusic->name) << c.label;
            EXPECT_EQ(w.artist(), AudioManager::kFallbackNote) << "the card says why";
            EXPECT_EQ(w.cover(), record) << c.label;
            EXPECT_EQ(w.cardState(), "Idle") << c.label;
        }
    }
}

// Never the same track of the player's twice in a row while the folder holds others, and the
// day's challenge says it plays the day's track.
TEST(PlayerMusicTrack, TheNextLevelPlaysAnotherTrackAndTheDaysTrackSaysSo) {
    PlayerWorld w;
    playerTrack(w.folder, "one.ogg", 1.0, "One");
    playerTrack(w.folder, "two.ogg", 1.0, "Two");
    AudioManager& audio = w.start();
    std::string last;
    // With two tracks, a plain random pick would avoid a repeat over the 7 changes in about 1 of
    // 128 tries, so eight runs expose it almost surely. The first run compares with an empty
    // string.
    for (int run = 0; run < 8; ++run) {
        w.playFolderTrack(audio);
        ASSERT_TRUE(audio.currentMusic);
        EXPECT_NE(w.title(), last) << "run " << run;
        last = w.title();
    }
    // The note is checked with no step in between, so it must be on the card when the call
    // returns.
    audio.PlayChosenTrack(1);
    EXPECT_EQ(w.artist(), AudioManager::kDailyNote);
    // An ordinary start afterwards must take the note off again.
    w.playFolderTrack(audio);
    EXPECT_NE(w.artist(), AudioManager::kDailyNote) << "a normal level again";
}

// A title of any length is cut before it is laid out, and the card keeps it to two lines
// inside its width.
TEST(PlayerMusicTrack, AVeryLongTitleIsCutAndStaysInsideTheCard) {
    std::string combining;
    // 40,000 times an "e" followed by the two-byte combining accent U+0301, 120,000 bytes in all.
    // A cut made at a fixed byte could fall inside an accent and leave broken UTF-8.
    for (int i = 0; i < 80000; ++i) combining += i % 2 ? "\xCC\x81" : "e";
    for (const std::string& tag : {std::string(1 << 20, 'A'), combining}) {
        engine::AudioTags::Info tags;
        tags.readable = true;
        tags.title = tag;
        const std::string shown = *AudioManager::TrackTitle(tags, "/music/x.ogg");
        // size() counts bytes, and the ellipsis added at the cut takes 3 bytes in UTF-8, hence the
        // + 3.
        EXPECT_LE(shown.size(), AudioManager::kMaxTitleChars + 3);
        EXPECT_TRUE(shown.ends_with("…"));
        EXPECT_EQ(engine::decodeUtf8(shown).back(), 0x2026u) << "cut between characters";

        PlayerWorld w;
        w.start();
        // Frames run before the node is looked up, because its size is used as the box for the
        // layout below.
        w.step(2);
        engine::Object& title = w.find("AudioTitle");
        auto* label = title.get<engine::TextLabel>();
        label->setText(shown);
        auto& ui = w.engine->service<engine::UiSystem>();
        const engine::UiNode* node = ui.nodeOf(title);
        ASSERT_NE(node, nullptr);
        // Lays the text out directly in the node's own size, so the line count and extents can be
        // read without drawing. The half unit allowed below absorbs rounding.
        const engine::TextLayout l = label->layout(ui.fonts(), node->size(), 1.0f);
        EXPECT_LE(l.lines.size(), 2u);
        EXPECT_LE(l.width(), node->size().x + 0.5f);
        EXPECT_LE(l.height(), node->size().y + 0.5f);
    }
}

// A file of the player's that breaks while its track plays (overwritten in place) is one
// that failed: one line says so, and a built-in track, named on the card as playing instead,
// takes over the level's music, where it would otherwise loop in silence. One deleted while
// it plays is still open: its track plays on, also from the start when it loops.
TEST(PlayerMusicTrack, AFileThatBreaksWhileItPlaysGivesWayToABuiltInTrack) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "overwritten");
        PlayerWorld w;
        // A 1.0 s track against the 3.0 s stepped below: it reaches its end and has to be read
        // from the start again, which is where a broken file shows.
        const fs::path file = playerTrack(w.folder, "short.ogg", 1.0, "Short");
        AudioManager& audio = w.start();
        const std::size_t voicesBefore = w.voices();
        w.playFolderTrack(audio);
        ASSERT_TRUE(audio.currentMusic);
        ASSERT_EQ(w.title(), "Short");
        if (deleted) {
            fs::remove(file);
        } else {
            // Opening with in and out but without trunc keeps the same file and length, so the
            // handle the player holds sees the new bytes. The temporary stream closes at the end
            // of the statement, which flushes them before the clock moves.
            std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)
                .write(std::string(fs::file_size(file), '\x5a').data(),
                       static_cast<std::streamsize>(fs::file_size(file)));
        }
        // Begins after playback has started, so it counts just what is logged once the file is
        // gone or broken.
        LogCapture log;
        w.stepSlowly(3.0);
        ASSERT_TRUE(audio.currentMusic);
        EXPECT_TRUE(audio.isPlaying());
        std::size_t said = 0;
        // Each comparison adds 0 or 1, giving the number of warnings that name the file.
        for (const auto& line : log.warnings) said += line.find("short.ogg") != std::string::npos;
        if (deleted) {
            EXPECT_EQ(w.title(), "Short");
            EXPECT_EQ(said, 0u);
            continue;
        }
        EXPECT_EQ(std::count(audio.musicList.begin(), audio.musicList.end(), audio.currentMusic),
                  1);
        EXPECT_EQ(w.title(), audio.currentMusic->name);
        EXPECT_EQ(w.artist(), AudioManager::kFallbackNote) << "the card says why";
        EXPECT_EQ(w.voices(), voicesBefore) << "the player's track is freed";
        EXPECT_EQ(said, 1u);
    }
}

TEST(MusicScan, ListsWhatTheGameWouldPlayThenWhatItSkips) {
    MusicWorld w;
    const fs::path folder = w.dir / "Scan";
    fs::create_directories(folder / "Sub");
    playerTrack(folder, "b tagged.mp3", 1.5, "Neon Road 夜", coverPng(w.dir, 40, 30));
    playerTrack(folder, "a plain.ogg", 0.5);
    playerTrack(folder, "my.metal.mp3", 0.5);
    playerTrack(folder / "Sub", "inner.mp3", 0.5);
    writeText(folder / "b tagged.mp3.meta", "guid: 1234");
    writeText(folder / "empty.mp3", "");
    writeText(folder / "notes.txt", "not a song");
    std::ostringstream out, err;
    ASSERT_EQ(game::runMusicScan(folder.string(), out, err), 0) << err.str();
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    // parse throws on a line that is not JSON, so this also checks that the output holds one
    // object per line and nothing else.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> names;
    for (const auto& l : lines) names.push_back(l["name"]);
    // Three groups in order: the folder's own listed files (0 to 3), the sub-folder's (4), then
    // those skipped by name (5 and 6). The checks below use these positions.
    EXPECT_EQ(names,
              (std::vector<std::string>{"a plain.ogg", "b tagged.mp3", "empty.mp3", "notes.txt",
                                        "inner.mp3", "b tagged.mp3.meta", "my.metal.mp3"}));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4]["decodes"], true) << "a sub-folder's track";
    EXPECT_EQ(lines[0]["listed"], true);
    EXPECT_EQ(lines[0]["decodes"], true);
    EXPECT_NEAR(lines[0]["seconds"].get<double>(), 0.5, 0.06);
    EXPECT_EQ(lines[0]["title"], "a plain");
    EXPECT_TRUE(lines[0]["cover"].is_null());
    EXPECT_EQ(lines[1]["title"], "Neon Road 夜");
    EXPECT_NEAR(lines[1]["seconds"].get<double>(), 1.5, 0.06);
    EXPECT_EQ(lines[1]["cover"], nlohmann::json::array({40, 30}));
    // The empty file and the text file are listed by name, but neither decodes: their length is 0
    // and the title is null, not the file name.
    for (int i : {2, 3}) {
        EXPECT_EQ(lines[i]["listed"], true);
        EXPECT_EQ(lines[i]["decodes"], false);
        EXPECT_EQ(lines[i]["seconds"], 0.0);
        EXPECT_TRUE(lines[i]["title"].is_null());
    }
    // Skipped by name, though it would play.
    EXPECT_EQ(lines[6]["listed"], false);
    EXPECT_EQ(lines[6]["decodes"], true);
    EXPECT_EQ(lines[6]["title"], "my.metal");
    // The folder browser's count follows the same rule without decoding whole files.
    int playable = 0;
    for (const auto& l : lines) playable += l["listed"] == true && l["decodes"] == true;
    EXPECT_EQ(engine::TrackFolder::playableCount(engine::TrackFolder::candidates(folder)),
              playable);

    std::ostringstream none, why;
    // On failure the result is 1, the reason goes to the error stream and the output stays empty,
    // so a reader of the JSON gets no half result.
    EXPECT_EQ(game::runMusicScan((w.dir / "gone").string(), none, why), 1);
    EXPECT_EQ(none.str(), "");
    EXPECT_NE(why.str().find("gone"), std::string::npos);
}

TEST(MusicFolderOption, StoresTheFolderAbsoluteForTheNextStart) {
    PlayerWorld w;
    w.stored.reset();
    playerTrack(w.folder, "mine.ogg", 0.5);
    const fs::path settingsFile = w.dir / "data" / "settings.json";
    std::ostringstream err;
    // A folder that does not exist is refused with 2 before anything is written, so no settings
    // file appears.
    EXPECT_EQ(game::storeMusicFolder(settingsFile, (w.dir / "nowhere").string(), err), 2);
    EXPECT_NE(err.str().find("nowhere"), std::string::npos);
    EXPECT_FALSE(engine::files::exists(settingsFile));

    const fs::path cwd = fs::current_path();
    // Makes the relative "Player" mean the world's folder. The working directory belongs to the
    // whole process, so it is put back straight after; the check between is an EXPECT so that a
    // failure still reaches that line.
    fs::current_path(w.dir);
    EXPECT_EQ(game::storeMusicFolder(settingsFile, "Player", err), 0) << err.str();
    fs::current_path(cwd);
    // A fresh Settings object reads the file from disk, so the value seen is what was saved.
    engine::Settings settings(settingsFile);
    EXPECT_EQ(settings.getString("ExternalMusicPath"), w.folder.string());

    // The next start lists it.
    w.addService = [&](engine::Object& o) -> AudioManager& {
        o.scene()->engine().settings().setString("ExternalMusicPath",
                                                 settings.getString("ExternalMusicPath"));
        return o.add<AudioManager>();
    };
    AudioManager& audio = w.start();
    EXPECT_EQ(fileNames(audio.externalMusicList), std::vector<std::string>{"mine.ogg"});
}

TEST(MusicCommandLine, ScanAndMusicDirRunFromTheGame) {
    MusicWorld w;
    playerTrack(w.dir, "tune.ogg", 0.5, "Tune");
    const std::string bin = std::string(RUVELTA_BIN_DIR) + "/ruvelta";
    // The quotes keep the path one shell argument, and 2>&1 puts error text into the output
    // printed when a check fails.
    const std::string scan = bin + " music scan '" + w.dir.string() + "' 2>&1";
    FILE* pipe = ::popen(scan.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // Called once the output has been read to its end. It returns the child's wait status, and 0
    // means a normal exit with code 0.
    EXPECT_EQ(::pclose(pipe), 0) << out;
    // The text stops before the value of "seconds", which depends on the decode. It also fixes the
    // order of the keys and the lack of spaces.
    EXPECT_NE(out.find(R"({"name":"tune.ogg","listed":true,"decodes":true,"seconds":)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(R"("title":"Tune","cover":null})"), std::string::npos) << out;

    const std::string bad = bin + " --music-dir '" + (w.dir / "nowhere").string() +
                            "' --data-dir '" + (w.dir / "data").string() + "' 2>&1";
    const int status = std::system(bad.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512, and the macro extracts the 2.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_FALSE(engine::files::exists(w.dir / "data" / "settings.json"));
}
