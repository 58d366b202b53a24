// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the build tree the way a packager does (DESTDIR, prefix /usr) and checks what
// a player's desktop and a packager's validators see.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/render/Image.h"
#include "platform/TempDataDir.h"
#include "platform/local/DesktopNotifications.h"

namespace fs = std::filesystem;

namespace {

const std::string kAppId = RUVELTA_APP_ID;

struct Result {
    // Stays -1 when the pipe cannot be opened, so a command that did not start fails the checks
    // for status 0.
    int status = -1;
    std::string out;
};

// Runs a shell command with the game's asset variable unset, so that only the install's
// own lookup can find the assets.
Result run(const std::string& command) {
    Result r;
    // The unset runs before the command, so an assignment inside the command itself, such as the
    // one the assets variable test passes, still reaches the game.
    FILE* pipe = popen(("unset RUVELTA_ASSETS; " + command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) r.out += buffer;
    // This is the wait status and not the plain exit code: an exit code of 1 reads as 256 on
    // Linux. Compare it only with 0. The output is read to its end first, so the command is not
    // cut off while writing.
    r.status = pclose(pipe);
    return r;
}

std::string quoted(const fs::path& p) {
    // Single quotes keep spaces and shell characters in the path literal; the path itself must
    // hold no single quote.
    return "'" + p.string() + "'";
}

// A fresh install under the test's own temporary folder; `usr` is the installed prefix.
struct Install {
    // The members are initialised in this order and each later one uses an earlier one, so the
    // folder must stay first and the install, which runs as the object is made, last. A failed
    // install does not throw: each test has to assert on result.status before it looks at the
    // files.
    TempDataDir dir;
    fs::path usr = dir.path / "root" / "usr";
    // DESTDIR is put in front of the prefix, so files meant for /usr land in root/usr under the
    // temporary folder and the real system is not touched.
    Result result = run("DESTDIR=" + quoted(dir.path / "root") + " " RUVELTA_CMAKE " --install " +
                        quoted(RUVELTA_BUILD_DIR) + " --prefix /usr");
    fs::path share() const { return usr / "share"; }
    fs::path assets() const { return share() / "games" / "ruvelta"; }
    // Runs the installed game from a working folder that holds no assets.
    Result game(const fs::path& prefix, const std::string& args,
                const std::string& env = "") const {
        const fs::path elsewhere = dir.path / "elsewhere";
        fs::create_directories(elsewhere);
        // The extra environment stands right before the program, so it is an assignment for that
        // one command. The prefix is a parameter because the install may have been moved away from
        // `usr`.
        return run("cd " + quoted(elsewhere) + " && " + env + " " +
                   quoted(prefix / "games" / "ruvelta") + " " + args);
    }
};

// The tests that run a level share these options, and read the track that was played from the JSON
// the game prints.
const std::string kHeadless = "--headless --level 1 --autoplay --seconds 2 --seed 1";

// Takes the text up to the next quote, without undoing escapes: in {"track":"Abc"} the key is
// found at 1, the value starts at 10 and the quote at 13 ends it, giving Abc. Without the key a
// readable placeholder comes back, which then shows up in the failed check.
std::string trackOf(const std::string& jsonLine) {
    const std::string key = "\"track\":\"";
    const auto at = jsonLine.find(key);
    if (at == std::string::npos) return "<no track field>";
    const auto from = at + key.size();
    return jsonLine.substr(from, jsonLine.find('"', from) - from);
}

TEST(Install, PutsEveryFileWhereTheDesktopLooksAndPassesItsValidators) {
    Install install;
    // An assertion and not an expectation, since after a failed install every later check would
    // only report missing files and hide the cause.
    ASSERT_EQ(install.result.status, 0) << install.result.out;
    const fs::path share = install.share();
    EXPECT_TRUE(fs::is_regular_file(install.usr / "games" / "ruvelta"));
    EXPECT_TRUE(fs::is_directory(install.assets() / "Sounds"));
    EXPECT_TRUE(fs::is_directory(install.assets() / "Music"));
    // Reading the page through zcat also shows that the installed file is valid gzip.
    const Result man = run("zcat " + quoted(share / "man" / "man6" / "ruvelta.6.gz"));
    ASSERT_EQ(man.status, 0) << man.out;
    // Each heading must fill a whole .SH line, so the word appearing in running text does not
    // count. The two-word heading is searched for with its quotes, as the page source writes it.
    for (const char* section : {"OPTIONS", "CONTROLS", "\"EXIT STATUS\"", "ENVIRONMENT", "FILES"})
        EXPECT_NE(man.out.find(std::string("\n.SH ") + section + "\n"), std::string::npos)
            << section;
    // The reminder's notification asks for the icon by this name.
    EXPECT_EQ(std::string(engine::DesktopNotifications::kIcon), kAppId);
    // Each icon is decoded and its real pixel size compared with the folder it lies in, so an
    // image of the wrong size put under 48x48 is caught and not just a missing one.
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size) + "x" + std::to_string(size);
        const auto bytes = engine::files::readFile(share / "icons" / "hicolor" / side / "apps" /
                                                   (kAppId + ".png"));
        ASSERT_TRUE(bytes) << side;
        const auto icon = engine::Image::decode(bytes->data(), bytes->size());
        ASSERT_TRUE(icon) << side;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
    }

    const auto svg = engine::files::readText(share / "icons" / "hicolor" / "scalable" / "apps" /
                                             (kAppId + ".svg"));
    ASSERT_TRUE(svg);
    // rfind with position 0 can only match at the start, so this asks that the XML declaration be
    // the very first bytes.
    EXPECT_EQ(svg->rfind("<?xml", 0), 0u);
    EXPECT_NE(svg->find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);

    const fs::path desktop = share / "applications" / (kAppId + ".desktop");
    // The window's class is the desktop id, so the desktop ties the window to this entry.
    EXPECT_NE(
        engine::files::readText(desktop).value_or("").find("\nStartupWMClass=" + kAppId + "\n"),
        std::string::npos);
    const Result entry = run("desktop-file-validate " + quoted(desktop));
    EXPECT_EQ(entry.status, 0) << entry.out;
    // The output must be empty as well, so that a hint or warning printed along with a zero exit
    // status still fails.
    EXPECT_EQ(entry.out, "");
    const fs::path metainfo = share / "metainfo" / (kAppId + ".metainfo.xml");
    // Without network access the result does not depend on whether the linked pages can be
    // reached.
    const Result meta = run("appstreamcli validate --no-net " + quoted(metainfo));
    EXPECT_EQ(meta.status, 0) << meta.out;

    const auto text = engine::files::readFile(metainfo);
    ASSERT_TRUE(text);
    const std::string xml(text->begin(), text->end());
    // The closing bracket is left out of the search, so further attributes may follow the version.
    EXPECT_NE(xml.find("<release version=\"" RUVELTA_PROJECT_VERSION "\""), std::string::npos);
    EXPECT_NE(xml.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);

    const Result version = install.game(install.usr, "--version");
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, and error output is merged into it, so a stray warning from
    // the game fails this too.
    EXPECT_EQ(version.out, "ruvelta " RUVELTA_PROJECT_VERSION "\n");
}

// The fields of each paragraph of a DEP-5 file, a field's continuation lines dropped.
std::vector<std::map<std::string, std::string>> paragraphsOf(const std::string& text) {
    // Starts with one empty paragraph, so back() is valid from the first line on.
    std::vector<std::map<std::string, std::string>> paragraphs(1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            // A new paragraph opens only when the current one has fields, so several blank lines
            // in a row, or blank lines at the top, add no empty paragraphs.
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
            continue;
        }
        // Dropping continuation lines leaves a License field with just its short name: "License:
        // GPL-3+" followed by the indented licence text is stored as "GPL-3+".
        if (line[0] == ' ') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // For "Files: *" the colon is at 5 and the value at 7, which stores "*" under "Files". A
        // field with nothing after the colon is kept with an empty value, so count() still finds
        // it. A field repeated in one paragraph keeps its last value.
        const auto value = line.find_first_not_of(' ', colon + 1);
        paragraphs.back()[line.substr(0, colon)] =
            value == std::string::npos ? "" : line.substr(value);
    }
    // Removes the empty paragraph a trailing blank line leaves; for empty text the result is an
    // empty list.
    if (paragraphs.back().empty()) paragraphs.pop_back();
    return paragraphs;
}

TEST(Install, TheCopyrightFileIsMachineReadableAndCoversEveryFile) {
    Install install;
    ASSERT_EQ(install.result.status, 0) << install.result.out;
    const auto bytes = engine::files::readFile(install.share() / "doc" / "ruvelta" / "copyright");
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    const auto paragraphs = paragraphsOf(text);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs[0].count("Format"), 1u) << text;
    // at() throws when the field is absent, which fails the test just as a wrong value does.
    EXPECT_EQ(paragraphs[0].at("Upstream-Name"), "Ruvelta");

    // Every licence a Files paragraph names has its text in a paragraph of its own.
    std::set<std::string> named, given;
    bool everyFile = false;
    for (const auto& p : paragraphs) {
        // A License beside Files names the licence of those files, while one in a paragraph
        // without Files counts as the place where its text is given.
        if (p.count("Files")) {
            // One paragraph for "*" is enough, wherever it stands in the file.
            everyFile |= p.at("Files") == "*";
            ASSERT_EQ(p.count("Copyright"), 1u) << p.at("Files");
            ASSERT_EQ(p.count("License"), 1u) << p.at("Files");
            named.insert(p.at("License"));
        } else if (p.count("License")) {
            given.insert(p.at("License"));
        }
    }
    EXPECT_TRUE(everyFile);
    EXPECT_EQ(named, std::set<std::string>{"GPL-3+"});
    // Equality works both ways: a named licence without its text fails, and so does a text that no
    // Files paragraph names.
    EXPECT_EQ(given, named);
    for (const char* library : {"SDL2", "Bullet", "FreeType", "TagLib", "FFmpeg", "FFTW"})
        EXPECT_NE(text.find(library), std::string::npos) << library;

    // Both packages' documents: the same copyright file, and the changelog in Debian's form
    // with this release on top.
    for (const char* package : {"ruvelta", "ruvelta-data"}) {
        const fs::path doc = install.share() / "doc" / package;
        // A missing file reads as empty here and so fails the comparison, since the text above was
        // shown to have paragraphs.
        EXPECT_EQ(engine::files::readText(doc / "copyright").value_or(""), text) << package;
        const Result changelog = run("zcat " + quoted(doc / "changelog.gz"));
        EXPECT_EQ(changelog.status, 0) << changelog.out;
        // The newest entry has to be the first line, so a version bump without a changelog entry
        // on top fails here.
        EXPECT_EQ(changelog.out.rfind("ruvelta (" RUVELTA_PROJECT_VERSION ") unstable;", 0), 0u)
            << package << ": " << changelog.out;
    }
}

// The paths a package holds, as dpkg-deb lists them ("./usr/games/ruvelta"), with the
// listing's date of each.
std::map<std::string, std::string> packageFiles(const fs::path& deb) {
    // The dates are listed in local time, so the zone is fixed to UTC to give the same text on
    // every machine.
    const Result listed = run("TZ=UTC dpkg-deb --contents " + quoted(deb));
    std::map<std::string, std::string> files;
    // Skips mode, owner and size, then takes the date with its time, then the path. From
    // "-rw-r--r-- root/root 12 2023-11-14 22:13 ./usr/games/ruvelta" group 1 is "2023-11-14 22:13"
    // and group 2 the path. Lines of another shape are passed over, so a failed listing gives an
    // empty map and the checks for expected files catch it.
    const std::regex line(R"(^\S+ \S+ +[0-9]+ (\S+ \S+) (.*)$)");
    std::istringstream lines(listed.out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) files[m[2]] = m[1];
    }
    return files;
}

std::string field(const fs::path& deb, const std::string& name) {
    const Result r = run("dpkg-deb --field " + quoted(deb) + " " + name);
    // Cuts the trailing newline: in "all\n" the last other character is at 2, so three are kept.
    // For empty output npos + 1 wraps to 0 and the result is empty.
    return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
}

// The game and its data as the two Debian packages CPack builds from this tree: the binary
// in games/ with a private codec module and no maintainer scripts, the sounds and music
// only in ruvelta-data for every architecture, each with its copyright file and changelog,
// every file dated from SOURCE_DATE_EPOCH; lintian, where it is installed, finds no error
// and no warning.
TEST(Install, BuildsTheGameAndItsDataAsDebianPackagesThatLintianAccepts) {
    TempDataDir dir;
    // 1700000000 is 2023-11-14 22:13:20 UTC, the minute the date check below expects of every
    // listed path.
    const Result packed = run("cd " + quoted(dir.path) +
                              " && SOURCE_DATE_EPOCH=1700000000 " RUVELTA_CPACK " --config " +
                              quoted(fs::path(RUVELTA_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
                              quoted(dir.path / "out"));
    ASSERT_EQ(packed.status, 0) << packed.out;
    fs::path game, data;
    for (const auto& entry : fs::directory_iterator(dir.path / "out")) {
        const std::string name = entry.path().filename().string();
        // The underscore after the name keeps ruvelta-data from matching here. The architecture at
        // the end is left open, because it depends on the machine that builds.
        if (name.rfind("ruvelta_" RUVELTA_PROJECT_VERSION "_", 0) == 0) game = entry.path();
        if (name == "ruvelta-data_" RUVELTA_PROJECT_VERSION "_all.deb") data = entry.path();
    }
    ASSERT_FALSE(game.empty()) << packed.out;
    ASSERT_FALSE(data.empty()) << packed.out;

    const auto gameFiles = packageFiles(game);
    const auto dataFiles = packageFiles(data);
    for (const char* file :
         {"./usr/games/ruvelta", "./usr/share/doc/ruvelta/copyright",
          "./usr/share/doc/ruvelta/changelog.gz", "./usr/share/man/man6/ruvelta.6.gz"})
        EXPECT_EQ(gameFiles.count(file), 1u) << file;
    for (const char* file :
         {"./usr/share/doc/ruvelta-data/copyright", "./usr/share/doc/ruvelta-data/changelog.gz",
          "./usr/share/games/ruvelta/Music/", "./usr/share/games/ruvelta/Sounds/"})
        EXPECT_EQ(dataFiles.count(file), 1u) << file;
    bool module = false;
    for (const auto& [path, date] : gameFiles) {
        // Even the bare folder entry would match, so the game package may not carry the assets
        // folder at all.
        EXPECT_EQ(path.find("./usr/share/games/"), std::string::npos) << path;
        // Asks for at least one folder between usr/lib and ruvelta:
        // ./usr/lib/x86_64-linux-gnu/ruvelta/ruvelta-media.so passes, while the same file directly
        // under ./usr/lib/ruvelta does not.
        module |= path.find("/ruvelta/ruvelta-media.so") != std::string::npos &&
                  path.rfind("./usr/lib/", 0) == 0 && path != "./usr/lib/ruvelta/ruvelta-media.so";
    }
    EXPECT_TRUE(module) << "the codec module sits in a private folder no ldconfig reads";
    std::size_t tracks = 0;
    for (const auto& [path, date] : dataFiles) {
        // Paths ending in a slash are let through because the listing also holds the parent
        // folders, such as ./usr/.
        EXPECT_TRUE(path.rfind("./usr/share/games/", 0) == 0 ||
                    path.rfind("./usr/share/doc/ruvelta-data/", 0) == 0 || path.back() == '/')
            << path;
        // The length test comes first since size() - 4 would wrap for a shorter path and make
        // compare throw. Each match adds 1.
        tracks += path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    }
    EXPECT_EQ(tracks, 6u);
    for (const auto* files : {&gameFiles, &dataFiles})
        for (const auto& [path, date] : *files) EXPECT_EQ(date, "2023-11-14 22:13") << path;

    EXPECT_EQ(field(data, "Architecture"), "all");
    const std::string depends = field(game, "Depends");
    // The exact version ties the two packages together, so a game is not installed beside the data
    // of another release.
    EXPECT_NE(depends.find("ruvelta-data (= " RUVELTA_PROJECT_VERSION ")"), std::string::npos)
        << depends;
    for (const char* p : {"fonts-dejavu-core", "libaubio5"})
        EXPECT_NE(depends.find(p), std::string::npos) << p << ": " << depends;
    const std::string recommends = field(game, "Recommends");
    // Each of these must be recommended and also absent from Depends, so that the game can be
    // installed without it.
    for (const char* p : {"libgl1-mesa-dri", "systemd", "libglib2.0-bin", "xdg-utils"}) {
        EXPECT_NE(recommends.find(p), std::string::npos) << p << ": " << recommends;
        EXPECT_EQ(depends.find(p), std::string::npos) << p << ": " << depends;
    }
    const Result control = run("dpkg-deb --ctrl-tarfile " + quoted(game) + " | tar -t");
    // Searching for "post" finds both postinst and postrm among the control files.
    EXPECT_EQ(control.out.find("post"), std::string::npos) << control.out;

    // Skipping leaves the test here, so this has to stay behind the checks that need no lintian.
    if (run("command -v lintian").status != 0) GTEST_SKIP() << "lintian is not installed";
    // Its scratch files stay in the test's own folder.
    fs::create_directories(dir.path / "lintian");
    const Result lintian =
        run("TMPDIR=" + quoted(dir.path / "lintian") + " lintian --fail-on error,warning " +
            quoted(game) + " " + quoted(data));
    EXPECT_EQ(lintian.status, 0) << lintian.out;
    // Tags stand at the start of a line; the newline put in front lets the very first line match
    // as well.
    for (const char* mark : {"\nE: ", "\nW: "})
        EXPECT_EQ(("\n" + lintian.out).find(mark), std::string::npos) << lintian.out;
}

TEST(Install, AMovedInstallRunsHeadlessAndOffscreenOnItsOwnAssets) {
    Install install;
    ASSERT_EQ(install.result.status, 0) << install.result.out;
    // The installed prefix itself becomes moved/games. Its parent has to exist before the rename,
    // and afterwards install.usr, share() and assets() point to nothing, so the rest of the test
    // builds its paths from `moved`.
    const fs::path moved = install.dir.path / "moved" / "games";
    fs::create_directories(moved.parent_path());
    fs::rename(install.usr, moved);

    // This local hides the helper run() for the rest of the test; install.game() still reaches it.
    const Result run = install.game(moved, kHeadless);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string track = trackOf(run.out);
    EXPECT_TRUE(
        fs::is_regular_file(moved / "share" / "games" / "ruvelta" / "Music" / (track + ".ogg")))
        << "played \"" << track << "\": " << run.out;

    const fs::path png = install.dir.path / "shot.png";
    // The data folder is placed in the temporary one, so the run does not use the player's own.
    const Result shot = install.game(moved, "--screenshot " + quoted(png) +
                                                " --frames 3 --size 90x160 --data-dir " +
                                                quoted(install.dir.path / "data"));
    ASSERT_EQ(shot.status, 0) << shot.out;
    const auto bytes = engine::files::readFile(png);
    ASSERT_TRUE(bytes);
    const auto frame = engine::Image::decode(bytes->data(), bytes->size());
    ASSERT_TRUE(frame);
    // Decoding the picture proves that it is a whole image and that the requested 90x160 took
    // effect.
    EXPECT_EQ(frame->width, 90);
    EXPECT_EQ(frame->height, 160);
}

TEST(Install, TheAssetsVariableStillWinsOverTheInstalledFolder) {
    Install install;
    ASSERT_EQ(install.result.status, 0) << install.result.out;
    // This first run only finds out which track the installed folder gives, so that a different
    // one can be chosen below.
    const Result installed = install.game(install.usr, kHeadless);
    ASSERT_EQ(installed.status, 0) << installed.out;
    // A folder of its own with one track, not the one the installed folder gave.
    const fs::path own = install.dir.path / "own";
    fs::create_directories(own / "Music");
    std::string other;
    for (const auto& entry : fs::directory_iterator(install.assets() / "Music")) {
        // The name in the JSON is a file name without its suffix, so it can be compared with the
        // stem directly.
        if (entry.path().stem() == trackOf(installed.out)) continue;
        other = entry.path().stem().string();
        fs::copy_file(entry.path(), own / "Music" / entry.path().filename());
        break;
    }
    // Stays empty if the installed folder has no second track, in which case the test could prove
    // nothing.
    ASSERT_FALSE(other.empty()) << installed.out;

    // The options are the same as before and only the variable differs. The folder it names holds
    // a single track, so nothing else can be picked from it.
    const Result chosen = install.game(install.usr, kHeadless, "RUVELTA_ASSETS=" + quoted(own));
    ASSERT_EQ(chosen.status, 0) << chosen.out;
    EXPECT_EQ(trackOf(chosen.out), other) << chosen.out;
}

}  // namespace
