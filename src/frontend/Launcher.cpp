/*
 * Binds the command line to the launch options and a few local strings, parses it once, then picks
 * one action from what was given. The order of the tests decides when several would match: the
 * subcommands come before the options. Each path returns an int, which comes from the parser, from
 * the save command or from a fixed code here.
 */
#include "frontend/Launcher.h"

#include <cstdio>

#include <iostream>

#include "engine/app/CommandLine.h"
#include "progress/SaveCommand.h"

namespace game {

namespace {
// Returns 3, which sets this case apart from the 2 that an incomplete save command gives.
int notYet(const char* what) {
    std::fprintf(stderr, "ruvelta: %s is not available yet\n", what);
    return 3;
}
}  // namespace

int Launcher::run(int argc, char** argv) {
    LaunchOptions& o = options_;
    engine::CommandLine cli("ruvelta", "Ruvelta: a music-driven neon arcade driving game", "ruvelta 0.1.0");
    cli.flag("--headless", o.headless, "Run without a window or audio device");
    cli.flag("--autoplay", o.autoplay, "Let the autopilot drive");
    cli.flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.option("--level", o.level, "Level to play (1-40); saved as the current level");
    cli.option("--seconds", o.seconds, "Headless: game seconds per run");
    cli.option("--runs", o.runs, "Headless: number of runs");
    cli.option("--seed", o.seed, "Seed for every random draw");
    cli.option("--quality", o.quality, "Graphics quality from 0 to 1");
    cli.option("--data-dir", o.dataDir, "Folder for saves and settings");
    cli.option("--music-dir", o.musicDir, "Folder of your own music (stored as the music folder)");
    cli.option("--screenshot", o.screenshot, "Render offscreen and write the last frame to this PNG");
    cli.option("--frames", o.frames, "Screenshot: frames to render");
    cli.option("--scene", o.scene, "Screenshot: scene index (0 splash, 1 menu, 2 game, 3 garage)");
    cli.option("--size", o.size, "Window or screenshot size WxH");

    // The parser fills these, so they must live until the commands below have read them.
    // `saveFile` serves both show and write.
    std::string saveFile, saveJson, musicDir;
    engine::CommandLine& save = cli.subcommand("save", "Read or write a save file");
    engine::CommandLine& saveShow = save.subcommand("show", "Print a save file as JSON");
    saveShow.positional("file", saveFile, "Save file");
    engine::CommandLine& saveWrite = save.subcommand("write", "Write a save file from JSON");
    saveWrite.positional("file", saveFile, "Save file");
    saveWrite.positional("json", saveJson, "The record as JSON");
    engine::CommandLine& music = cli.subcommand("music", "Inspect a music folder");
    engine::CommandLine& musicScan = music.subcommand("scan", "List what the game would play from DIR");
    musicScan.positional("dir", musicDir, "Music folder");

    // A code of 0 or more ends the launch with that code; a negative one means there is still
    // something to run.
    if (int code = cli.parse(argc, argv); code >= 0) return code;
    if (saveShow.ran()) return runSaveCommand({"show", saveFile}, std::cout, std::cerr);
    if (saveWrite.ran()) return runSaveCommand({"write", saveFile, saveJson}, std::cout, std::cerr);
    // Tested after show and write, which have returned by now, so this hint is for a bare "save".
    if (save.ran()) {
        std::cerr << "ruvelta save: say show FILE or write FILE JSON\n";
        return 2;
    }
    if (music.ran()) return notYet("the music command");
    // Tested before headless, so a screenshot path wins when both are given.
    if (!o.screenshot.empty()) return notYet("--screenshot");
    if (o.headless) return notYet("--headless");
    return notYet("the window");
}

}  // namespace game
