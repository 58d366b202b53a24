// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Launcher.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/Autopilot.h"
#include "app/HeadlessRun.h"
#include "app/HumanDriver.h"
#include "app/ViewWatch.h"
#include "engine/app/CommandLine.h"
#include "engine/app/OffscreenLoop.h"
#include "engine/app/Window.h"
#include "engine/app/WindowControl.h"
#include "engine/app/WindowLoop.h"
#include "engine/audio/AudioTags.h"
#include "engine/core/CrashNote.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frontend/SettingsMenu.h"
#include "music/AudioManager.h"
#include "music/BeatAnalyser.h"
#include "music/MusicCommands.h"
#include "platform/local/DesktopNotifications.h"
#include "progress/BeatBoard.h"
#include "progress/DailyChallenge.h"
#include "progress/DataManager.h"
#include "progress/LevelManager.h"
#include "progress/PlayerDataFile.h"
#include "progress/SaveCommand.h"
#include "run/DailyRun.h"
#include "scenes/IconPainter.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SplashScene.h"

namespace game {

namespace {

// "WxH" with both sides 1 to 8192.
bool parseSize(const std::string& text, glm::ivec2& size) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    size = {w, h};
    return true;
}

// --size into `size` when given; false, with one line said, when it is not WxH.
bool sizeOption(const LaunchOptions& o, glm::ivec2& size) {
    if (o.size.empty() || parseSize(o.size, size)) return true;
    std::fprintf(stderr, "ruvelta: --size wants WxH, for example 540x960\n");
    return false;
}

// The catalogue's levels are 1 to this.
constexpr int kLevelCount = 40;

// --level N: the saved current level becomes N before the game scene reads it. A save that
// cannot be read is left alone for the game's own loader to move aside; the level still
// reaches the run through playLevelInMemory.
void saveLevelOption(const LaunchOptions& o, const engine::EngineConfig& config) {
    if (o.level == 0) return;
    const std::filesystem::path file = DataManager::saveFileIn(config.folders.dataDir);
    PlayerDataFile::LoadResult loaded = PlayerDataFile::load(file);
    if (loaded.status != PlayerDataFile::Status::Loaded &&
        loaded.status != PlayerDataFile::Status::Missing) {
        std::fprintf(stderr, "ruvelta: cannot read %s (%s); level %d is played but not saved\n",
                     file.string().c_str(), loaded.error.c_str(), o.level);
        return;
    }
    loaded.data.currentLevel = o.level;
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(config.folders.dataDir, ec);
    if (!PlayerDataFile::save(file, loaded.data, &error)) {
        std::fprintf(stderr, "ruvelta: cannot save the level choice to %s: %s\n",
                     file.string().c_str(), error.c_str());
    }
}

// --level N reaches the run through the live record, whatever the disk does; the store
// wakes with the game scene. 0 keeps the saved level.
void playLevelInMemory(int level) {
    if (DataManager* data = DataManager::instance.get(); data && level > 0)
        data->playerData.currentLevel = level;
}

// Whether the options are ones the game can run with; else one line naming the option.
bool checkOptions(LaunchOptions& o, const engine::CommandLine& cli) {
    const bool levelGiven = cli.given("--level");
    const char* problem = nullptr;
    if (levelGiven && (o.level < 1 || o.level > kLevelCount))
        problem = "--level wants a level from 1 to 40";
    else if (!std::isfinite(o.seconds) || !(o.seconds > 0.0f))
        problem = "--seconds wants a finite number of seconds above 0";
    else if (o.runs < 1)
        problem = "--runs wants a whole number, at least 1";
    else if (!o.date.empty() && !o.daily)
        problem = "--date needs --daily";
    else if (!o.date.empty() && !DailyChallenge::forDate(o.date, 1))
        problem = "--date wants a day of the calendar written YYYY-MM-DD";
    else if (!HumanDriver::parse(o.driver, o.reaction))
        problem = "--driver wants autopilot, human or human:REACTION (seconds from 0 to 2)";
    else if (cli.given("--driver") && !o.autoplay)
        problem = "--driver needs --autoplay";
    else if (o.untilComplete && !o.headless)
        problem = "--until-complete needs --headless";
    else if (!BeatRoad::parseDifficulty(o.difficulty))
        problem = "--difficulty wants easy, normal or hard";
    else if (cli.given("--difficulty") && o.beat.empty())
        problem = "--difficulty needs --beat";
    else if (!o.beat.empty() && (o.daily || levelGiven))
        problem = "--beat plays a song's own road: it goes with neither --daily nor --level";
    if (problem) std::fprintf(stderr, "ruvelta: %s\n", problem);
    return problem == nullptr;
}

// A fresh folder under the system's temporary one, removed with this object; empty when
// none can be made.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "ruvelta-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A built-in track's name, without its volume mark.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The --beat track: a file, or the built-in track of that title; else nothing, with the
// titles there are in `titles`.
std::optional<std::filesystem::path> beatTrack(const std::string& given,
                                               const std::filesystem::path& assetDir,
                                               std::string& titles) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(given, ec)) return std::filesystem::path(given);
    std::vector<std::filesystem::path> builtIn;
    for (const auto& entry : std::filesystem::directory_iterator(assetDir / "Music", ec))
        if (entry.is_regular_file(ec)) builtIn.push_back(entry.path());
    std::sort(builtIn.begin(), builtIn.end());
    for (const auto& file : builtIn) {
        if (lowered(AudioManager::BuiltInTitle(file)) == lowered(given)) return file;
        titles += (titles.empty() ? "" : ", ") + AudioManager::BuiltInTitle(file);
    }
    return std::nullopt;
}

// The Beat Run for the game scene just loaded, before its first frame.
void startBeat(engine::Engine& engine, const std::optional<BeatRun::Song>& song) {
    if (song) engine.service<BeatRun>().song = song;
}

// The day's challenge for the game scene just loaded, before its first frame.
void startDaily(engine::Engine& engine, const std::string& date) {
    const LevelManager* levels = LevelManager::instance.get();
    engine.service<DailyRun>().challenge =
        DailyChallenge::forDate(date, levels ? static_cast<int>(levels->levels.size()) : 1);
}

// Without --data-dir a run plays on `scratch`; false, with one line said, when there is none.
bool playOnScratch(LaunchOptions& o, const ScratchFolder& scratch) {
    if (!o.dataDir.empty()) return true;
    if (scratch.path().empty()) {
        std::fprintf(stderr, "ruvelta: cannot make a scratch data folder; give --data-dir\n");
        return false;
    }
    o.dataDir = scratch.path().string();
    return true;
}

engine::EngineConfig engineConfig(const LaunchOptions& o);

// Stores --music-dir in the settings of the data folder the run will use.
int storeMusicOption(const LaunchOptions& o) {
    if (o.musicDir.empty()) return 0;
    const engine::EngineConfig config = engineConfig(o);
    return storeMusicFolder(config.folders.dataDir / config.settingsFile, o.musicDir, std::cerr);
}

engine::EngineConfig engineConfig(const LaunchOptions& o) {
    engine::EngineConfig config;
    config.seed = o.seed;
    // Every draw of the challenge, the play's too, follows the day: the run replays alike.
    if (o.daily)
        if (const auto day = DailyChallenge::forDate(o.date, 1)) config.seed = day->seed;
    config.folders.dataDir =
        o.dataDir.empty() ? engine::Folders::defaultDataDir() : std::filesystem::path(o.dataDir);
    config.folders.assetDir = engine::Folders::defaultAssetDir();
    return config;
}
// The data folder held for this process while the result lives, or nothing when another
// game holds it (said in one line): two games on one folder would overwrite each other's
// progress. A folder that cannot be locked is played unguarded, with a warning.
std::unique_ptr<engine::DataFolderLock> holdDataFolder(const std::filesystem::path& folder) {
    auto lock = std::make_unique<engine::DataFolderLock>(folder);
    switch (lock->state()) {
        case engine::DataFolderLock::State::InUse:
            std::fprintf(stderr,
                         "ruvelta: the data folder %s; close that game first, or give this one "
                         "its own --data-dir\n",
                         lock->inUse().c_str());
            return nullptr;
        case engine::DataFolderLock::State::Unlocked:
            engine::Log::warning("ruvelta: ", lock->error(),
                                 "; another game on this data folder would not be noticed");
            break;
        case engine::DataFolderLock::State::Held:
            break;
    }
    return lock;
}
// The log of one run, from its data folder held to its end: the first line names the run's
// facts (those given empty come from the renderer and the audio output as they start), the
// lines before it wait for it, and a crash is noted in the data folder.
class RunLog {
public:
    RunLog(const engine::EngineConfig& config, std::string gl, std::string audio) {
        engine::Log::beginRun({RUVELTA_VERSION, std::move(gl), std::move(audio),
                               config.folders.dataDir.string(), config.folders.assetDir.string()});
        engine::CrashNote::install(config.folders.dataDir, RUVELTA_VERSION);
    }
    ~RunLog() { engine::Log::endRun(); }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
};

// The pixel size of the icon the window shows; the desktop scales it as it needs.
constexpr int kWindowIconSize = 64;
}  // namespace

int Launcher::findBeat(const engine::EngineConfig& config) {
    if (options_.beat.empty()) return 0;
    std::string titles;
    beatTrack_ = beatTrack(options_.beat, config.folders.assetDir, titles);
    if (beatTrack_) return 0;
    std::fprintf(stderr, "ruvelta: --beat wants a music file or a built-in track (%s)\n",
                 titles.c_str());
    return 2;
}

int Launcher::prepareBeat(const engine::EngineConfig& config) {
    const LaunchOptions& o = options_;
    if (!beatTrack_) return 0;
    const std::filesystem::path& track = *beatTrack_;
    std::string error;
    const std::optional<BeatMap> map =
        BeatAnalyser::analyseNow(track, config.folders.dataDir, &error);
    if (!map) {
        std::fprintf(stderr, "ruvelta: cannot play %s: %s\n", track.string().c_str(),
                     error.c_str());
        return 1;
    }
    if (!map->hasBeat()) {
        std::fprintf(stderr, "ruvelta: %s has no beat it can follow; pick another track\n",
                     track.string().c_str());
        return 1;
    }
    BeatRun::Song song;
    song.track = track;
    const bool builtIn = track.parent_path() == config.folders.assetDir / "Music";
    song.title = builtIn ? AudioManager::BuiltInTitle(track)
                         : AudioManager::TrackTitle(engine::AudioTags::read(track), track.string())
                               .value_or(track.stem().string());
    song.map = *map;
    song.difficulty = *BeatRoad::parseDifficulty(o.difficulty);
    song.key = BeatBoard::trackKey(track);
    song.seed = config.seed;
    beatSong_ = std::move(song);
    return 0;
}

int Launcher::screenshot() {
    LaunchOptions& o = options_;
    glm::ivec2 size{540, 960};
    if (!sizeOption(o, size)) return 2;
    if (o.frames < 1) {
        std::fprintf(stderr, "ruvelta: --frames must be at least 1\n");
        return 2;
    }
    // As for headless runs: a picture taken without --data-dir never touches the player's
    // own saves and settings.
    ScratchFolder scratch;
    if (!playOnScratch(o, scratch)) return 1;
    const engine::EngineConfig config = engineConfig(o);
    const auto lock = holdDataFolder(config.folders.dataDir);
    if (!lock) return engine::DataFolderLock::kInUseExitStatus;
    if (int code = findBeat(config); code != 0) return code;
    const RunLog log(config, "", "none (offscreen)");
    if (int code = storeMusicOption(o); code != 0) return code;
    if (int code = prepareBeat(config); code != 0) return code;
    saveLevelOption(o, config);
    engine::Engine engine(config);
    registerScenes(engine);
    std::string error;
    auto loop = engine::OffscreenLoop::create(engine, size, &error);
    if (!loop) {
        std::fprintf(stderr, "ruvelta: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    // Shown at the asked quality; the scene reads it from the stored settings.
    if (o.quality >= 0.0f) engine.settings().setFloat("Quality", std::min(o.quality, 1.0f));
    engine.loadSceneNow(o.scene);
    playLevelInMemory(o.level);
    if (o.daily && o.scene == kGameScene) startDaily(engine, o.date);
    if (o.scene == kGameScene) startBeat(engine, beatSong_);
    if (!engine.activeScene()) {
        std::fprintf(stderr, "ruvelta: there is no scene %d to render\n", o.scene);
        return 2;
    }
    loop->step(o.frames, 1.0f / 60.0f);
    if (!loop->capture().savePng(o.screenshot, &error)) {
        std::fprintf(stderr, "ruvelta: cannot write %s: %s\n", o.screenshot.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int Launcher::headless() {
    LaunchOptions& o = options_;
    if (!o.autoplay) {
        std::fprintf(stderr, "ruvelta: --headless needs --autoplay: nobody else can drive\n");
        return 2;
    }
    // Without --data-dir the runs play on a scratch save, so the autopilot's gems, unlocks
    // and settings never reach the player's own, and a seed replays the same way.
    ScratchFolder scratch;
    if (!playOnScratch(o, scratch)) return 1;
    const engine::EngineConfig config = engineConfig(o);
    const auto lock = holdDataFolder(config.folders.dataDir);
    if (!lock) return engine::DataFolderLock::kInUseExitStatus;
    if (int code = findBeat(config); code != 0) return code;
    const RunLog log(config, "none (headless)", "none (headless)");
    saveLevelOption(o, config);
    if (int code = prepareBeat(config); code != 0) return code;
    HeadlessRun::Options run;
    run.level = o.level;
    run.seconds = o.seconds;
    run.runs = o.runs;
    run.seed = o.seed;
    run.quality = o.quality;
    if (o.daily) run.daily = o.date;
    run.reaction = o.reaction;
    run.untilComplete = o.untilComplete;
    run.beat = beatSong_;
    // A Beat Run lasts its song unless told otherwise.
    if (beatSong_ && !secondsGiven_) run.seconds = std::numeric_limits<double>::infinity();
    // Played until completion, the run is bounded by the level's own time unless told.
    if (o.untilComplete && !secondsGiven_) run.seconds = std::numeric_limits<double>::infinity();
    return HeadlessRun(config, run).run(std::cout);
}

int Launcher::window() {
    const LaunchOptions& o = options_;
    glm::ivec2 size{540, 960};
    if (!sizeOption(o, size)) return 2;
    // Before any thread starts: it sets the environment SDL reads.
    engine::Window::nameApp(RUVELTA_APP_ID);
    // The attract mode plays on a scratch save, like the headless runs: the autopilot's
    // gems and unlocks are not the player's.
    ScratchFolder scratch;
    LaunchOptions chosen = o;
    if (o.autoplay && o.dataDir.empty()) chosen.dataDir = scratch.path().string();
    const engine::EngineConfig config = engineConfig(chosen);
    const auto lock = holdDataFolder(config.folders.dataDir);
    if (!lock) return engine::DataFolderLock::kInUseExitStatus;
    if (int code = findBeat(config); code != 0) return code;
    const RunLog log(config, "", "");
    saveLevelOption(chosen, config);
    if (int code = prepareBeat(config); code != 0) return code;
    // Declared before the engine so that it closes after the engine is gone.
    std::unique_ptr<engine::Window> window;
    engine::Engine engine(config);
    // Only a player's own game reminds them of itself; the attract mode keeps to its folder.
    if (!o.autoplay && engine::DesktopNotifications::usable())
        engine.service<engine::DesktopNotifications>();
    // The scenes' shared pictures and meshes start building now, while the window opens.
    registerScenes(engine);
    std::string error;
    bool noDisplay = false;
    // Without --fullscreen the window opens as the player last chose in the settings.
    const bool fullscreen = o.fullscreen || SettingsMenu::fullscreen(engine.settings());
    window = engine::Window::create("Ruvelta", size, fullscreen, &error, &noDisplay);
    if (!window) {
        if (noDisplay)
            std::fprintf(stderr,
                         "ruvelta: no display to open a window on; use --headless to play "
                         "without one or --screenshot FILE.png to render offscreen\n");
        else if (error.find("GL") != std::string::npos)
            std::fprintf(stderr,
                         "ruvelta: cannot open a window: %s; the game needs the system's "
                         "OpenGL or EGL library and a GL driver (on Debian libgl1, libegl1 "
                         "and libgl1-mesa-dri)\n",
                         error.c_str());
        else
            std::fprintf(stderr, "ruvelta: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    window->setIcon(*IconPainter::paint(kWindowIconSize));
    engine::WindowLoop loop(engine, *window);
    // F11 is remembered as the settings switch is.
    engine.service<engine::WindowControl>().storedKey = SettingsMenu::kFullscreen;
    if (o.closeAfter > 0) loop.closeAfter(static_cast<std::uint64_t>(o.closeAfter));
    // The night shows while the first scene builds and the renderer starts.
    loop.showLaunchColor(SplashScene::kLaunchColor);
    // The attract mode skips the splash and its first-start question: it is a run to watch.
    engine.loadSceneNow(o.autoplay || o.daily || beatSong_ ? kGameScene : kSplashScene);
    playLevelInMemory(o.level);
    if (o.daily) startDaily(engine, o.date);
    startBeat(engine, beatSong_);
    Autopilot pilot(engine);
    pilot.tapsLoseMenu = true;
    if (o.reaction) pilot.driveAsHuman(*o.reaction, config.seed);
    if (o.autoplay) {
        // As an arcade cabinet's attract mode: the player's first click, key or button
        // takes the car over.
        loop.drivePointer(
            [&pilot](bool& held, glm::vec2& position) {
                const Autopilot::Pointer p = pilot.decide();
                held = p.held;
                position = p.position;
            },
            true);
    }
    loop.printFrameTimes(o.stats);
    // As the headless runs do, the attract mode counts the frames that lost the car or the
    // road from view, also once the player has taken over.
    ViewWatch view;
    if (o.autoplay) loop.afterFrame([&] { view.look(engine); });
    const int code = loop.run();
    if (o.autoplay)
        std::printf("attract: {\"run_frames\":%llu,\"lost_view_frames\":%llu}\n",
                    static_cast<unsigned long long>(view.runFrames()),
                    static_cast<unsigned long long>(view.lostFrames()));
    return code;
}

int Launcher::run(int argc, char** argv) {
    LaunchOptions& o = options_;
    engine::CommandLine cli("ruvelta", "Ruvelta: a music-driven neon arcade driving game",
                            "ruvelta " RUVELTA_VERSION);
    cli.flag("--headless", o.headless, "Run without a window or audio device");
    cli.flag("--autoplay", o.autoplay, "Let the autopilot drive");
    cli.flag("--fullscreen", o.fullscreen,
             "Start in fullscreen (default: as last chosen in the settings; F11 toggles)");
    cli.option("--level", o.level, "Level to play (1-40); saved as the current level");
    cli.option("--seconds", o.seconds, "Headless: game seconds per run");
    cli.option("--runs", o.runs, "Headless: number of runs");
    cli.option("--seed", o.seed, "Seed for every random draw");
    cli.option("--quality", o.quality, "Graphics quality from 0 to 1");
    cli.option("--data-dir", o.dataDir, "Folder for saves and settings");
    cli.option("--music-dir", o.musicDir, "Folder of your own music (stored as the music folder)");
    cli.option("--screenshot", o.screenshot,
               "Render offscreen and write the last frame to this PNG");
    cli.option("--frames", o.frames, "Screenshot: frames to render");
    cli.option("--scene", o.scene, "Screenshot: scene index (0 splash, 1 menu, 2 game, 3 garage)");
    cli.option("--size", o.size, "Window or screenshot size WxH");
    cli.option("--close-after", o.closeAfter, "Window: close after this many frames (timing)");
    cli.flag("--daily", o.daily, "Play the day's challenge, the same road for everyone");
    cli.option("--date", o.date,
               "Daily: the challenge of this day (YYYY-MM-DD; default today, UTC)");
    cli.flag("--stats", o.stats, "Window: print frame-time figures at exit");
    cli.flag("--verbose", o.verbose,
             "Keep the log's info lines for the whole run (as RUVELTA_LOG=info does)");
    cli.option("--driver", o.driver,
               "Who drives with --autoplay: autopilot (default), or human[:REACTION], a person "
               "reacting REACTION seconds late (default 0.25, up to 2) with an unsteady aim, "
               "seeing only what is on screen");
    cli.option("--beat", o.beat,
               "Beat Run: the road laid out by this track's beats (a music file, or a built-in "
               "track's title); also headless");
    cli.option("--difficulty", o.difficulty, "Beat Run: easy, normal (default) or hard");
    cli.flag("--until-complete", o.untilComplete,
             "Headless: end each run at the level's winning score, bounded by the time it takes "
             "plus 10 s (or --seconds)");

    std::string saveFile, saveJson, musicDir;
    engine::CommandLine& save = cli.subcommand("save", "Read or write a save file");
    engine::CommandLine& saveShow = save.subcommand("show", "Print a save file as JSON");
    saveShow.positional("file", saveFile, "Save file");
    engine::CommandLine& saveWrite = save.subcommand("write", "Write a save file from JSON");
    saveWrite.positional("file", saveFile, "Save file");
    saveWrite.positional("json", saveJson, "The record as JSON");
    engine::CommandLine& music = cli.subcommand("music", "Inspect a music folder");
    engine::CommandLine& musicScan =
        music.subcommand("scan", "List what the game would play from DIR");
    musicScan.positional("dir", musicDir, "Music folder");

    if (int code = cli.parse(argc, argv); code >= 0) return code;
    secondsGiven_ = cli.given("--seconds");
    if (!checkOptions(o, cli)) return engine::CommandLine::kUsageError;
    const char* logLevel = std::getenv("RUVELTA_LOG");
    engine::Log::setVerbose(o.verbose || (logLevel && std::string_view(logLevel) == "info"));
    if (o.daily && o.date.empty()) o.date = DailyChallenge::todayUtc();
    if (saveShow.ran()) return runSaveCommand({"show", saveFile}, std::cout, std::cerr);
    if (saveWrite.ran()) return runSaveCommand({"write", saveFile, saveJson}, std::cout, std::cerr);
    if (save.ran()) {
        std::cerr << "ruvelta save: say show FILE or write FILE JSON\n";
        return 2;
    }
    if (musicScan.ran()) return runMusicScan(musicDir, std::cout, std::cerr);
    if (music.ran()) {
        std::cerr << "ruvelta music: say scan DIR\n";
        return 2;
    }
    if (!o.screenshot.empty()) return screenshot();
    if (!o.musicDir.empty()) {
        // The settings are written while no other game holds the folder.
        const auto lock = holdDataFolder(engineConfig(o).folders.dataDir);
        if (!lock) return engine::DataFolderLock::kInUseExitStatus;
        if (int code = storeMusicOption(o); code != 0) return code;
    }
    if (o.headless) return headless();
    return window();
}

}  // namespace game
