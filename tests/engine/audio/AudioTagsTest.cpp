// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AudioFixtures.h"
#include "engine/app/HeadlessLoop.h"
#include "engine/audio/AudioEncoder.h"
#include "engine/audio/AudioTags.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"

using namespace engine;
using namespace audiotest;

namespace {

// PNG bytes of a `w` x `h` picture, red on the left half and blue on the right.
std::vector<std::uint8_t> pngBytes(const fs::path& dir, int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes a pixel, rows packed one after another: in a 64 x 48 picture, pixel (63,
            // 47) starts at byte (47 * 64 + 63) * 4 = 12284.
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Offset 0 is red and 2 is blue. An odd width gives its middle column to blue: with w
            // = 3, only x = 0 is red.
            p[x < w / 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    }
    // The name is fixed, so a second call with the same `dir` replaces the file; bytes returned
    // earlier are a separate copy.
    const fs::path file = dir / "picture.png";
    EXPECT_TRUE(image.savePng(file));
    return *files::readFile(file);
}

// The path is all that tells the encoder which format is wanted, so `name` has to carry the
// extension. EXPECT is used because ASSERT cannot appear in a function that returns a value.
fs::path song(const fs::path& dir, const std::string& name) {
    const fs::path file = dir / name;
    EXPECT_EQ(AudioEncoder::encodeFile(*sine(0.3, 440.0), file), "") << name;
    return file;
}

// The parameter is a file extension with its dot, appended directly to a base name.
class EveryTaggedFormat : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(EveryTaggedFormat, ReadsBackTheTitleAndTheFirstPicture) {
    TempDir dir("tags");
    const std::vector<std::uint8_t> picture = pngBytes(dir.path, 64, 48);
    const fs::path tagged = song(dir.path, std::string("Fahrt über Nacht 夜") + GetParam());
    ASSERT_EQ(AudioTags::write(tagged, "Neon Straße · 夜の道", picture), "");
    AudioTags::Info info = AudioTags::read(tagged);
    EXPECT_TRUE(info.readable) << info.error;
    EXPECT_EQ(info.title, "Neon Straße · 夜の道");
    // The stored bytes must come back unchanged; `cover` below is the same picture after decoding.
    EXPECT_EQ(info.picture, picture);
    ASSERT_TRUE(info.cover) << info.error;
    EXPECT_EQ(info.coverSize, glm::ivec2(64, 48));
    // Opposite corners, one in each half, so a mirrored or cropped decode fails.
    EXPECT_EQ(info.cover->pixel(0, 0)[0], 255);
    EXPECT_EQ(info.cover->pixel(63, 47)[2], 255);

    // A file as the encoder leaves it has tags to read but no title and no picture.
    const fs::path plain = song(dir.path, std::string("Track 01") + GetParam());
    info = AudioTags::read(plain);
    EXPECT_TRUE(info.readable) << info.error;
    EXPECT_FALSE(info.title);
    EXPECT_TRUE(info.picture.empty());
    EXPECT_FALSE(info.cover);
}

// The name generator drops the dot, since GoogleTest allows no punctuation there: ".mp3" runs as
// "mp3".
INSTANTIATE_TEST_SUITE_P(AudioTags, EveryTaggedFormat,
                         ::testing::Values(".mp3", ".ogg", ".flac", ".m4a", ".wav", ".opus"),
                         [](const auto& info) { return std::string(info.param).substr(1); });

class EmptyTitle : public ::testing::TestWithParam<const char*> {};

// A title tag that is present but empty reads as an empty title in every format, not as
// no title (which would show the file's name instead).
TEST_P(EmptyTitle, IsStillATitle) {
    TempDir dir("tags");
    const std::string ext = GetParam();
    const fs::path file = dir.path / ("untitled" + ext);
    if (ext == ".m4a") {
        // The encoder leaves an empty MP4 title out; the tag writer keeps it.
        ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 440.0), file), "");
        ASSERT_EQ(AudioTags::write(file, std::string(), {}), "");
    } else {
        ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 440.0), file, std::string()), "");
    }
    const AudioTags::Info info = AudioTags::read(file);
    EXPECT_TRUE(info.readable) << info.error;
    // The title is optional, and an absent one never equals an empty string, so this fails if the
    // tag reads as missing.
    EXPECT_EQ(info.title, std::string());
    // A real title beside it still reads as itself.
    const fs::path named = dir.path / ("named" + ext);
    ASSERT_EQ(AudioEncoder::encodeFile(*sine(0.3, 440.0), named, std::string("Neon")), "");
    EXPECT_EQ(AudioTags::read(named).title, "Neon");
}

// ".wav" is in the list above but not here, so these cases do not cover an empty title in a WAV
// file.
INSTANTIATE_TEST_SUITE_P(AudioTags, EmptyTitle,
                         ::testing::Values(".mp3", ".ogg", ".flac", ".m4a", ".opus"),
                         [](const auto& info) { return std::string(info.param).substr(1); });

TEST(AudioTags, BrokenFilesReadAsNoTagsOrNoCover) {
    TempDir dir("tags");
    std::ofstream(dir.path / "empty.mp3", std::ios::binary);
    std::ofstream(dir.path / "notes.mp3") << "these are my notes, not a song\n";
    const fs::path full = song(dir.path, "cut.flac");
    const auto bytes = *files::readFile(full);
    // The temporary stream closes at the semicolon, so the shortened file is complete on disk
    // before it is read.
    std::ofstream(dir.path / "truncated.flac", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size() / 3));
    // A picture tag whose bytes are no picture.
    const fs::path junkCover = song(dir.path, "junk cover.mp3");
    ASSERT_EQ(AudioTags::write(junkCover, "Junk", {1, 2, 3, 4, 5, 6, 7, 8}), "");
    // Opening a pipe that has no writer normally blocks, so a reader that opened it without
    // checking the file type would hang here.
    ASSERT_EQ(::mkfifo((dir.path / "pipe.mp3").c_str(), 0600), 0);
    fs::create_directories(dir.path / "folder.mp3");

    for (const char* name :
         {"empty.mp3", "notes.mp3", "truncated.flac", "pipe.mp3", "folder.mp3", "missing.ogg"}) {
        const AudioTags::Info info = AudioTags::read(dir.path / name);
        EXPECT_FALSE(info.cover) << name;
        // Either outcome is accepted for a damaged file, but one reported as unreadable must name
        // the file in its error.
        if (!info.readable) {
            EXPECT_NE(info.error.find(name), std::string::npos) << name;
        }
    }
    for (const char* name : {"pipe.mp3", "folder.mp3", "missing.ogg"}) {
        EXPECT_FALSE(AudioTags::read(dir.path / name).readable) << name;
    }
    // A bad picture costs only the cover: the title and the raw bytes survive, and `error` is set
    // all the same.
    const AudioTags::Info junk = AudioTags::read(junkCover);
    EXPECT_EQ(junk.title, "Junk");
    EXPECT_EQ(junk.picture.size(), 8u);
    EXPECT_FALSE(junk.cover);
    EXPECT_NE(junk.error.find("does not decode"), std::string::npos);
}

TEST(AudioTags, AHugeCoverIsReducedForTheScreenAndKeepsItsOwnSize) {
    TempDir dir("tags");
    const fs::path file = song(dir.path, "big.flac");
    ASSERT_EQ(AudioTags::write(file, std::nullopt, pngBytes(dir.path, 3000, 1500)), "");
    const AudioTags::Info info = AudioTags::read(file);
    ASSERT_TRUE(info.cover) << info.error;
    EXPECT_EQ(info.coverSize, glm::ivec2(3000, 1500));
    EXPECT_EQ(info.cover->width, AudioTags::kMaxCoverSide);
    EXPECT_EQ(info.cover->height, AudioTags::kMaxCoverSide / 2);
    EXPECT_EQ(info.cover->pixel(10, 10)[0], 255);
    // This point lies inside the reduced picture and on its blue half only while kMaxCoverSide is
    // between about 1000 and 2000; beyond that, choose another.
    EXPECT_EQ(info.cover->pixel(1000, 500)[2], 255);
    EXPECT_FALSE(info.title);
}

TEST(AudioTags, ARequestFinishesOnALaterFrame) {
    TempDir dir("tags");
    const fs::path file = song(dir.path, "later.ogg");
    ASSERT_EQ(AudioTags::write(file, "Later", {}), "");
    Engine e;
    HeadlessLoop loop(e);
    auto request = e.service<AudioTags>().request(file);
    // No frame has run yet, so the request must still be open however quickly the file was read.
    EXPECT_FALSE(request->isDone());
    // Frames step by a fixed time, not the clock, so the sleep is what gives the reading real
    // time: at least two seconds before giving up.
    for (int i = 0; i < 2000 && !request->isDone(); ++i) {
        loop.step(1, 1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->info().title, "Later");
}
